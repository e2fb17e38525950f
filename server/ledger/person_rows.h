#pragma once
// One employee's income or deduction rows of one month: the per-person entry screen's calls.
#include <string>

#include "ledger/payment_rules.h"
#include "web/call.h"

namespace ledger {

// The list's statement, with :code and :montid.
std::string personRowsStatement(PaymentKind kind);

// GET /api/ledger/person?kind=&code=&montid= -> {"rows"}: the employee's rows of the month whose
// item is of the kind, with the item's names (null when the catalogue lacks it).
void listPersonRows(web::Call& call);
// GET /api/ledger/person/row?id= -> {"row"}, null when it is gone.
void readPersonRow(web::Call& call);
// POST /api/ledger/person/save {"kind", "id", "values"} -> {"row"}.
void savePersonRow(web::Call& call);
// POST /api/ledger/person/delete {"kind", "id"}.
void deletePersonRow(web::Call& call);

}  // namespace ledger
