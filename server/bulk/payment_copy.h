#pragma once
// Copying the group's payment rows of one month to another: the whole month, or one item.
#include "web/call.h"

namespace bulk {

// {"from", "to"}: every row of the month whose employee is of the session's group and whose
// item is in the catalogue, as new rows of the target month, in one transaction.
void copyMonth(web::Call& call);
// {"from", "to", "lcode"}: the same for one item.
void copyItem(web::Call& call);

}  // namespace bulk
