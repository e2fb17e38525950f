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

// POST /api/personnel/export {"order": [code or null, ...]}.
void addPersonnelExportRoute(web::WebServer& web);

}  // namespace workspace
