#include "ledger/item_rows.h"

#include "ledger/payment_save.h"
#include "web/row_json.h"

namespace ledger {
namespace {

// Only rows of the group's employees: the WHERE on E makes the employees' join an inner one.
std::string selectOf(const std::string& employees) {
    return "SELECT P.id, P.montid, D.DEPNAME, E.sortby, P.code, P.money, P.lcode, T.tname, "
           "E.groupdata, P.rowver, "
           "E.name AS LookupName "
           "FROM payment P "
           "LEFT JOIN " +
           employees +
           " E ON P.code = E.code "
           "LEFT JOIN SRtype T ON E.types = T.tcode "
           "LEFT JOIN mdep D ON E.dept = D.DEPCODE "
           "WHERE E.groupdata = :groupdata";
}
const char* kOfItemAndMonth =
    " AND P.montid = :montid AND P.lcode = :lcode ORDER BY P.montid, P.lcode, P.id";

std::vector<std::string> listFields() {
    return {"id",    "montid", "DEPNAME", "sortby",    "code",
            "money", "lcode",  "tname",   "groupdata", "rowver"};
}

nlohmann::json itemRow(web::Call& call, int64_t id) {
    auto result =
        call.session.database().query(selectOf(workspace::kLiveEmployees) + " AND P.id = :id",
                                      {{"groupdata", call.session.fields.GroupData}, {"id", id}});
    if (result.rows.empty()) return nullptr;
    return web::RowJson(listFields())(result.rows.front());
}

}  // namespace

std::string itemRowsStatement(const std::string& employees) {
    return selectOf(employees) + kOfItemAndMonth;
}

void listItemRows(web::Call& call) {
    const std::string lcode = call.text("lcode");
    const auto month = call.monthKey("montid");
    if (lcode.empty() || !month) return call.reply.rawField("rows", "[]");
    const web::RowJson json(listFields());
    web::JsonRowSink rows(json);
    call.session.database().forEach(
        itemRowsStatement(workspace::monthEmployees(call, *month)),
        {{"groupdata", call.session.fields.GroupData}, {"montid", month->text()}, {"lcode", lcode}},
        rows);
    web::answerRows(call.reply, json, rows.list());
}

void readItemRow(web::Call& call) {
    const auto id = call.integer("id");
    call.reply.data["row"] =
        id && storedPayment(call, *id) ? itemRow(call, *id) : nlohmann::json(nullptr);
}

// The rules in the screen's order; the first that fails refuses and nothing is written.
void saveItemRow(web::Call& call) {
    const int64_t saved =
        savePayment(call, {refuseEmptyDate,
                           [](web::Call& c, const PaymentValues& v) {
                               if (!isGroupEmployee(c, v.code))
                                   c.reply.refuse(web::BoxKind::Information, texts::kEnterEmployee);
                           },
                           refuseEmptyMoney});
    call.reply.data["row"] = itemRow(call, saved);
}

void deleteItemRow(web::Call& call) {
    deletePayment(call, texts::kItemDeleteClosed);
}

}  // namespace ledger
