#pragma once
// The per-item screen's export: the rows the browser shows, in its order, as Export.xlsx.
#include <nlohmann/json.hpp>
#include <vector>

#include "web/call.h"
#include "workspace/grid_export.h"

namespace ledger {

// The grid's exported columns and their titles.
const std::vector<workspace::ExportColumn>& itemExportColumns();

// The rows whose id is in `order` (numbers, or their digits as text), in that order; ids that no
// row has are passed over and an id given twice gives its row once. Throws web::InvalidField
// when `order` is not such a list.
std::vector<const nlohmann::json*> rowsById(const std::vector<nlohmann::json>& rows,
                                            const nlohmann::json& order);

// POST /api/ledger/item/export {"lcode", "montid", "order"} (a download).
void exportItemRows(web::Call& call);

}  // namespace ledger
