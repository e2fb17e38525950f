#include "bulk/payment_delete.h"

#include <optional>
#include <string>

#include "bulk/done_log.h"
#include "bulk/texts.h"
#include "db/transaction.h"
#include "workspace/change_log.h"
#include "workspace/closed_months.h"
#include "workspace/employee_hold.h"
#include "workspace/kept_rows.h"

namespace bulk {
namespace {

// One statement and its record, which keeps the rows it removes: all of them go, or none.
int64_t deleteRows(web::Call& call, const std::optional<std::string>& lcode) {
    const auto month = call.monthKey("montid").value_or(app::MonthKey::emptyDate());
    if (lcode && lcode->empty()) return 0;  // no item chosen names nothing
    std::string where = " WHERE montid = :montid";
    db::Params params = {{"montid", month.text()}, {"groupdata", call.session.fields.GroupData}};
    if (lcode) {
        where += " AND lcode = :lcode";
        params.emplace_back("lcode", *lcode);
    }
    where += " AND code IN (SELECT code FROM employees WHERE groupdata = :groupdata)";
    try {
        auto& database = call.session.database();
        db::Transaction transaction(database);
        workspace::holdGroupEmployees(database, call.session.fields.GroupData);
        workspace::refuseIfClosed(call, month.text(), {"SELECT code FROM payment" + where, params});
        workspace::KeptRows kept;
        if (workspace::booksAvailable(call))
            kept =
                workspace::deleteKeepingRows(database, "payment", "FROM payment" + where, params);
        else
            kept.count = database.execute("DELETE FROM payment" + where, params);
        const int64_t deleted = kept.count;
        if (deleted > 0) {
            // One record for the whole delete, with its parameters and count, and its rows.
            nlohmann::json after = {{"montid", month.text()}, {"deleted", deleted}};
            if (lcode) after["lcode"] = *lcode;
            workspace::recordChange(call, {workspace::actions::kBulkDelete, lcode, month.text(),
                                           nullptr, std::move(after), std::move(kept.text)});
        }
        transaction.commit();
        return deleted;
    } catch (const db::Error&) {
        call.reply.refuse(web::BoxKind::Warning, texts::kDeleteFailed);
    }
}

void answerDeleted(web::Call& call, int64_t deleted, const std::string& shownItem) {
    call.reply.box(web::BoxKind::Information, texts::kDeleted + shownItem);
    call.reply.data = {{"deleted", deleted}, {"done", true}};
    logDone(call, logTexts::kDeleted);
}

}  // namespace

void deleteMonth(web::Call& call) {
    answerDeleted(call, deleteRows(call, std::nullopt), {});
}

// The box names the item as the dialog's item picker shows it: by its code.
void deleteItem(web::Call& call) {
    const std::string lcode = call.text("lcode");
    answerDeleted(call, deleteRows(call, lcode), lcode);
}

}  // namespace bulk
