#include "ledger/person_rows.h"

#include "db/transaction.h"
#include "ledger/catalogue_save.h"
#include "ledger/payment_rules.h"
#include "web/row_json.h"

namespace ledger {
namespace {

const char* kSelect =
    "SELECT P.id, P.montid, P.code, P.lcode, P.money, L.lname AS Dlname, L.lsname AS Dlsname "
    "FROM payment P LEFT JOIN datalist L ON P.lcode = L.lcode";

web::RowJson rowJson() {
    return web::RowJson({"id", "montid", "code", "lcode", "money", "Dlname", "Dlsname"});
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
    if (!isGroupEmployee(call, code)) throw web::Forbidden{};
    auto json = rowJson();
    web::JsonList list;
    call.session.database().forEach(personRowsStatement(kind),
                                    {{"code", code}, {"montid", month->text()}},
                                    [&](const db::Row& row) { json.write(row, list); });
    call.reply.rawField("rows", list.take());
}

void readPersonRow(web::Call& call) {
    const auto id = call.integer("id");
    call.reply.data["row"] = id && storedPayment(call, *id)
                                 ? personRow(call.session.database(), *id)
                                 : nlohmann::json(nullptr);
}

// The rules in the screen's order; the first that fails refuses and nothing is written.
void savePersonRow(web::Call& call) {
    const PaymentKind kind = kindField(call);
    const auto id = call.integer("id");
    const PaymentValues values = paymentValues(call);
    if (!isGroupEmployee(call, values.code)) throw web::Forbidden{};
    auto& database = call.session.database();
    int64_t saved = 0;
    try {
        db::Transaction transaction(database);
        std::optional<StoredPayment> stored;
        if (id && !(stored = storedPayment(call, *id)))
            call.reply.refuse(web::BoxKind::Warning, texts::kItemGone);
        refuseEmptyDate(call, values);
        refuseEmptyMoney(call, values);
        if (!isCatalogueItem(database, kind, values.lcode))
            call.reply.refuse(web::BoxKind::Information, texts::kEnterItem);
        refuseClosedMonth(call, values, stored);
        saved = writePayment(database, values, stored);
        transaction.commit();
    } catch (const db::Error& error) {
        call.reply.refuse(web::BoxKind::Error, error.what());
    }
    call.reply.data["row"] = personRow(database, saved);
}

void deletePersonRow(web::Call& call) {
    const PaymentKind kind = kindField(call);
    const auto id = call.integer("id");
    if (!id) return;
    auto& database = call.session.database();
    try {
        db::Transaction transaction(database);
        const auto stored = storedPayment(call, *id);
        if (!stored) return;  // already gone
        if (isPastMonth(stored->montid, currentMonthKey(call)))
            call.reply.refuse(web::BoxKind::Warning, kind == PaymentKind::Income
                                                         ? texts::kIncomeDeleteClosed
                                                         : texts::kDeductionDeleteClosed);
        database.execute("DELETE FROM payment WHERE id = :id", {{"id", *id}});
        transaction.commit();
    } catch (const db::Error& error) {
        call.reply.refuse(web::BoxKind::Error, error.what());
    }
}

}  // namespace ledger
