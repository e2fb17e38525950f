#pragma once
// One item's rows of one month for every employee of the group: the per-item entry screen's
// calls.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/month_key.h"
#include "db/connection.h"
#include "web/call.h"

namespace ledger {

// The list's statement, with :groupdata, :montid and :lcode.
std::string itemRowsStatement();

// The rows of the item and month whose employee is of the group, by id, each with the
// employee's name as LookupName besides the list's fields (for the export).
std::vector<nlohmann::json> itemRows(db::Connection& connection, const std::string& group,
                                     const std::string& lcode, const app::MonthKey& montid);

// GET /api/ledger/item?lcode=&montid= -> {"rows"}; without an item or a month, no rows.
void listItemRows(web::Call& call);
// GET /api/ledger/item/row?id= -> {"row"}, null when it is gone.
void readItemRow(web::Call& call);
// POST /api/ledger/item/save {"id", "values"} -> {"row"}.
void saveItemRow(web::Call& call);
// POST /api/ledger/item/delete {"id"}.
void deleteItemRow(web::Call& call);

}  // namespace ledger
