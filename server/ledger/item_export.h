#pragma once
// The per-item screen's export: the rows the browser shows, in its order, as Export.xlsx.
#include <nlohmann/json.hpp>
#include <vector>

#include "web/call.h"
#include "workspace/grid_export.h"

namespace ledger {

// The grid's exported columns and their titles.
const std::vector<workspace::ExportColumn>& itemExportColumns();

// POST /api/ledger/item/export {"lcode", "montid", "order"} (a download); the order names rows
// by their ids.
void exportItemRows(web::Call& call);

}  // namespace ledger
