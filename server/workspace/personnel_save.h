#pragma once
// The personnel record's save: an insert or an update of the editable columns, all or nothing.
#include <nlohmann/json.hpp>

#include "web/call.h"
#include "workspace/employee_key.h"

namespace workspace {

// One employee of the group as the change history records it: the editable columns (the
// password masked), and the picture's size where asked for; null when there is none.
nlohmann::json recordedEmployee(db::Connection& connection, const std::string& group,
                                const EmployeeKey& key, bool withPicture);

// POST /api/personnel/save {"key", "inserting", "values", "pendingPicture"} -> {"row"}.
void savePersonnel(web::Call& call);

}  // namespace workspace
