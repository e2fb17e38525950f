#include "ledger/person_rows.h"

#include "ledger/payment_save.h"
#include "web/row_json.h"
#include "workspace/closed_months.h"

namespace ledger {
namespace {

const char* kSelect =
    "SELECT P.id, P.montid, P.code, P.lcode, P.money, P.rowver, L.lname AS Dlname, "
    "L.lsname AS Dlsname "
    "FROM payment P LEFT JOIN datalist L ON P.lcode = L.lcode";

web::RowJson rowJson() {
    return web::RowJson({"id", "montid", "code", "lcode", "money", "rowver", "Dlname", "Dlsname"});
}

nlohmann::json personRow(db::Connection& connection, int64_t id) {
    auto result = connection.query(std::string(kSelect) + " WHERE P.id = :id", {{"id", id}});
    if (result.rows.empty()) return nullptr;
    return rowJson()(result.rows.front());
}

bool isCatalogueItem(db::Connection& connection, PaymentKind kind, const std::string& lcode) {
    if (lcode.empty()) return false;
    auto result = connection.query("SELECT COUNT(*) AS n FROM datalist WHERE lcode = :lcode AND " +
                                       kindCondition(kind, "lcode"),
                                   {{"lcode", lcode}});
    return result.rows.at(0).integer("n") > 0;
}

}  // namespace

std::string personRowsStatement(PaymentKind kind) {
    return std::string(kSelect) + " WHERE P.code = :code AND P.montid = :montid AND " +
           kindCondition(kind, "P.lcode") + " ORDER BY P.montid, P.lcode, P.id";
}

void listPersonRows(web::Call& call) {
    const PaymentKind kind = kindField(call);
    const std::string code = call.text("code");
    const auto month = call.monthKey("montid");
    if (code.empty() || !month) return call.reply.rawField("rows", "[]");
    // Of the group in that month: a closed month's rows are those of its register.
    const auto found = call.session.database().query(
        "SELECT COUNT(*) AS n FROM " + workspace::monthEmployees(call, *month) +
            " E WHERE E.code = :code AND E.groupdata = :groupdata",
        {{"code", code}, {"groupdata", call.session.fields.GroupData}, {"montid", month->text()}});
    if (found.rows.at(0).integer("n") == 0) throw web::Forbidden{};
    const auto json = rowJson();
    web::JsonRowSink rows(json);
    call.session.database().forEach(personRowsStatement(kind),
                                    {{"code", code}, {"montid", month->text()}}, rows);
    web::answerRows(call.reply, json, rows.list());
}

void readPersonRow(web::Call& call) {
    const auto id = call.integer("id");
    call.reply.data["row"] = id && storedPayment(call, *id)
                                 ? personRow(call.session.database(), *id)
                                 : nlohmann::json(nullptr);
}

// The rules in the screen's order; the first that fails refuses and nothing is written. The
// employee is checked under the save's transaction, with its row held: a move that commits
// first is seen.
void savePersonRow(web::Call& call) {
    const PaymentKind kind = kindField(call);
    const int64_t saved =
        savePayment(call, {[](web::Call& c, const PaymentValues& v) {
                               if (!isGroupEmployee(c, v.code)) throw web::Forbidden{};
                           },
                           refuseEmptyDate, refuseEmptyMoney,
                           [kind](web::Call& c, const PaymentValues& v) {
                               if (!isCatalogueItem(c.session.database(), kind, v.lcode))
                                   c.reply.refuse(web::BoxKind::Information, texts::kEnterItem);
                           }});
    call.reply.data["row"] = personRow(call.session.database(), saved);
}

void deletePersonRow(web::Call& call) {
    deletePayment(call, kindField(call) == PaymentKind::Income ? texts::kIncomeDeleteClosed
                                                               : texts::kDeductionDeleteClosed);
}

}  // namespace ledger
