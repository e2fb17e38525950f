#include "ledger/payment_save.h"

#include "db/transaction.h"
#include "ledger/catalogue_save.h"
#include "web/row_version.h"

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

}  // namespace

int64_t savePayment(web::Call& call, std::initializer_list<PaymentRule> rules) {
    const auto id = call.integer("id");
    const PaymentValues values = paymentValues(call);
    auto& database = call.session.database();
    db::Transaction transaction(database);
    const std::optional<StoredPayment> stored = editedRow(call, id);
    for (const PaymentRule& rule : rules) rule(call, values);
    refuseClosedMonth(call, values, stored);
    // A save that overlapped ours and committed first has raised the version.
    const std::optional<int64_t> saved = writePayment(database, values, stored);
    if (!saved) web::refuseChangedElsewhere(call);
    transaction.commit();
    return *saved;
}

void deletePayment(web::Call& call, const char* closedMonthText) {
    const auto id = call.integer("id");
    if (!id) return;
    const int64_t version = web::rowVersion(call);
    auto& database = call.session.database();
    db::Transaction transaction(database);
    const auto stored = storedPayment(call, *id);
    if (!stored) return;  // already gone
    if (stored->rowver != version) web::refuseChangedElsewhere(call);
    if (isPastMonth(stored->montid, currentMonthKey(call)))
        call.reply.refuse(web::BoxKind::Warning, closedMonthText);
    if (database.execute("DELETE FROM payment WHERE id = :id AND rowver = :rowver",
                         {{"id", *id}, {"rowver", version}}) != 1)
        web::refuseChangedElsewhere(call);
    transaction.commit();
}

}  // namespace ledger
