#pragma once
// The change history's export: the records the browser shows, in its order, as Export.xlsx.
#include "web/call.h"

namespace history {

// POST /api/history/export {"montid", "code", "lcode", "user", "action", "order"} (a download):
// the list is read again with the same filter, of the session's group only, and the records
// named in `order` (ids) are written in that order.
void exportHistory(web::Call& call);

}  // namespace history
