#pragma once
// One item's rows of one month for every employee of the group: the per-item entry screen's
// calls.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/month_key.h"
#include "db/connection.h"
#include "web/call.h"
#include "workspace/closed_months.h"

namespace ledger {

// The list's statement, with :groupdata, :montid and :lcode, over the month's register
// (workspace::monthEmployees).
std::string itemRowsStatement(const std::string& employees = workspace::kLiveEmployees);

// GET /api/ledger/item?lcode=&montid= -> {"rows"}; without an item or a month, no rows.
void listItemRows(web::Call& call);
// GET /api/ledger/item/row?id= -> {"row"}, null when it is gone.
void readItemRow(web::Call& call);
// POST /api/ledger/item/save {"id", "values"} -> {"row"}.
void saveItemRow(web::Call& call);
// POST /api/ledger/item/delete {"id"}.
void deleteItemRow(web::Call& call);

}  // namespace ledger
