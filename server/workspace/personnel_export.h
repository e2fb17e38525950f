#pragma once
// The personnel register's export: the rows the browser shows, in its order, as Export.xlsx.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "web/web_server.h"
#include "workspace/grid_export.h"

namespace workspace {

// The grid's exported columns and their titles.
const std::vector<ExportColumn>& personnelExportColumns();

// The rows whose code is in `order`, in that order; a null key is the employee without a code.
// Keys that no row has are passed over, and a key given twice gives its row once. Throws
// web::InvalidField when `order` is not a list of codes and nulls.
std::vector<const nlohmann::json*> rowsInOrder(const std::vector<nlohmann::json>& rows,
                                               const nlohmann::json& order);

// POST /api/personnel/export {"order": [code or null, ...]}.
void addPersonnelExportRoute(web::WebServer& web);

}  // namespace workspace
