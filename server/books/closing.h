#pragma once
// Closing a month's books when it is paid, and reopening them. A close keeps the group's register
// as it stands (workspace::monthEmployees reads it for the month from then on), and both are
// records of the change history with the month's figures at that moment.
#include "web/call.h"

namespace books {

// GET /api/books/month?montid= -> {"available", "closed": null | {"usercode", "username",
// "closed", "text"}, "canReopen"}.
void monthState(web::Call& call);
// POST /api/books/close/ask {"montid"}: the confirmation naming the month, the group and its
// figures; nothing is changed.
void askToClose(web::Call& call);
// POST /api/books/close {"montid"}.
void closeMonth(web::Call& call);
// POST /api/books/reopen {"montid", "reason"}: the catalogue administrator, or a user whose
// musr.canreopen is 1; anyone else is refused with 403.
void reopenMonth(web::Call& call);

}  // namespace books
