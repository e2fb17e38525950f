#pragma once
// The planner's statistics of the ledger's tables. Right after a large load the planner knows
// nothing of the rows: PostgreSQL's first per-item list of 3,000 rows then took 486 ms where
// SQLite took 6, until autovacuum came round to counting them.
#include "db/connection.h"

namespace admin {

// Has the planner count every table of the ledger that the database has.
void refreshStatistics(db::Connection& connection);

}  // namespace admin
