#pragma once
// Deleting the group's payment rows of a month: all of them, or one item's.
#include "web/call.h"

namespace bulk {

// {"montid"}: the month's rows whose employee is of the session's group, whatever the item;
// rows without an employee stay.
void deleteMonth(web::Call& call);
// {"montid", "lcode"}: the same for one item.
void deleteItem(web::Call& call);

}  // namespace bulk
