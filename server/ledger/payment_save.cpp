#include "ledger/payment_save.h"

#include "db/transaction.h"
#include "ledger/catalogue_save.h"
#include "web/row_version.h"
#include "workspace/change_log.h"
#include "workspace/closed_months.h"
#include "workspace/employee_hold.h"
#include "workspace/kept_rows.h"

namespace ledger {
namespace {

// The stored row an edit started from, or none for a new row.
std::optional<StoredPayment> editedRow(web::Call& call, std::optional<int64_t> id) {
    if (!id) return std::nullopt;
    const int64_t version = web::rowVersion(call);
    auto stored = storedPayment(call, *id);
    if (!stored) call.reply.refuse(web::BoxKind::Warning, texts::kItemGone);
    if (stored->rowver != version) web::refuseChangedElsewhere(call);
    return stored;
}

nlohmann::json optionalJson(const std::optional<std::string>& text) {
    return text ? nlohmann::json(*text) : nlohmann::json();
}

nlohmann::json moneyJson(const std::optional<db::Money>& money) {
    return money ? nlohmann::json(money->toString()) : nlohmann::json();
}

// The row's editable columns as the change's record keeps them.
nlohmann::json recorded(const StoredPayment& row) {
    return {{"montid", optionalJson(row.montid)},
            {"code", optionalJson(row.code)},
            {"lcode", optionalJson(row.lcode)},
            {"money", moneyJson(row.money)}};
}

// The values as written: an empty code or item is NULL.
nlohmann::json recorded(const PaymentValues& values) {
    auto orNull = [](const std::string& text) {
        return text.empty() ? nlohmann::json() : nlohmann::json(text);
    };
    return {{"montid", values.montid->text()},
            {"code", orNull(values.code)},
            {"lcode", orNull(values.lcode)},
            {"money", moneyJson(values.money)}};
}

// A row moved to another month is on record in both: the month it left and the one it went to.
void recordSave(web::Call& call, int64_t id, const PaymentValues& values,
                const std::optional<StoredPayment>& stored) {
    workspace::Change change{workspace::actions::kPaymentSave, std::to_string(id),
                             values.montid->text(), nullptr, nullptr};
    if (stored)
        std::tie(change.before, change.after) =
            workspace::changedFields(recorded(*stored), recorded(values));
    else
        change.after = recorded(values);
    workspace::recordChange(call, change);
    if (stored && stored->montid && *stored->montid != values.montid->text()) {
        change.montid = stored->montid;
        workspace::recordChange(call, change);
    }
}

// The employees a write checks, held until it commits: the stored row's and the one it is given.
void holdEmployeesOf(db::Connection& database, std::optional<int64_t> id,
                     const std::string& code = {}) {
    std::vector<std::string> codes{code};
    if (id && database.dialect().holdsRows()) {
        auto stored = database.query("SELECT code FROM payment WHERE id = :id", {{"id", *id}});
        if (!stored.rows.empty()) codes.push_back(stored.rows[0].textOrNull("code").value_or(""));
    }
    workspace::holdEmployees(database, std::move(codes));
}

}  // namespace

int64_t savePayment(web::Call& call, std::initializer_list<PaymentRule> rules) {
    const auto id = call.integer("id");
    const PaymentValues values = paymentValues(call);
    auto& database = call.session.database();
    db::Transaction transaction(database);
    holdEmployeesOf(database, id, values.code);
    const std::optional<StoredPayment> stored = editedRow(call, id);
    for (const PaymentRule& rule : rules) rule(call, values);
    refuseClosedMonth(call, values, stored);
    // A save that overlapped ours and committed first has raised the version.
    const std::optional<int64_t> saved = writePayment(database, values, stored);
    if (!saved) web::refuseChangedElsewhere(call);
    recordSave(call, *saved, values, stored);
    transaction.commit();
    return *saved;
}

void deletePayment(web::Call& call, const char* closedMonthText) {
    const auto id = call.integer("id");
    if (!id) return;
    const int64_t version = web::rowVersion(call);
    auto& database = call.session.database();
    db::Transaction transaction(database);
    holdEmployeesOf(database, id);
    const auto stored = storedPayment(call, *id);
    if (!stored) return;  // already gone
    if (stored->rowver != version) web::refuseChangedElsewhere(call);
    if (stored->montid)
        workspace::refuseIfClosed(call, *stored->montid,
                                  workspace::WrittenEmployees::of({stored->code.value_or("")}));
    if (isPastMonth(stored->montid, currentMonthKey(call)))
        call.reply.refuse(web::BoxKind::Warning, closedMonthText);
    // The row as it is when it goes, every column, so that the history can write it back.
    workspace::KeptRows kept;
    if (workspace::booksAvailable(call))
        kept = workspace::keepRows(database, "payment", "SELECT * FROM payment WHERE id = :id",
                                   {{"id", *id}});
    if (database.execute("DELETE FROM payment WHERE id = :id AND rowver = :rowver",
                         {{"id", *id}, {"rowver", version}}) != 1)
        web::refuseChangedElsewhere(call);
    workspace::recordChange(
        call, {workspace::actions::kPaymentDelete, std::to_string(*id), stored->montid,
               recorded(*stored), nullptr, std::move(kept.text)});
    transaction.commit();
}

}  // namespace ledger
