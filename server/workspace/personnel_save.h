#pragma once
// The personnel record's save: an insert or an update of the editable columns, all or nothing.
#include "web/call.h"

namespace workspace {

// POST /api/personnel/save {"key", "inserting", "values", "pendingPicture"} -> {"row"}.
void savePersonnel(web::Call& call);

}  // namespace workspace
