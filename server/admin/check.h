#pragma once
// salary-admin check: whether an office's database fits this version, before anyone logs in.
// It only reads: the tables against the schema file, the upgrade steps still to run, the
// planner's statistics, and a timed dry run of every list for one group and month.
#include <iosfwd>
#include <optional>
#include <string>

#include "db/connection.h"

namespace admin {

struct CheckOptions {
    std::optional<std::string> group;  // the lists' data group; the largest when not given
    std::optional<std::string> month;  // "yyyymm"; the group's latest when not given
};

// Writes the report; gives 1 when anything found would make the ledger fail, else 0.
int checkDatabase(db::Connection& connection, const CheckOptions& options, std::ostream& out);

}  // namespace admin
