#pragma once
// The one way a payment row is saved or deleted, for both entry screens. Under one transaction:
// the row the call names is read (refused when gone or changed by someone else since the
// browser read it), the screen's own rules run in its order, the month rule last, and the row
// is written only while its stored version is still the one the edit started from.
#include <functional>
#include <initializer_list>

#include "ledger/payment_rules.h"

namespace ledger {

// One of a screen's rules: refuses with its box (web::Refused) or lets the save go on.
using PaymentRule = std::function<void(web::Call&, const PaymentValues&)>;

// Saves the call's row ("id" and "rowver" for a stored row, "values"); gives the saved row's id.
int64_t savePayment(web::Call& call, std::initializer_list<PaymentRule> rules);

// Deletes the call's row ("id", "rowver"); a row already gone is no error. A row of a month
// closed in the books is refused with the close's box, one of a month before the current one
// with the screen's own text.
void deletePayment(web::Call& call, const char* closedMonthText);

}  // namespace ledger
