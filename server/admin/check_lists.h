#pragma once
// A dry run of every list the screens read, for one group and month: each statement run as the
// server runs it, its rows read and counted, timed. Nothing is written.
#include <optional>
#include <string>
#include <vector>

#include "db/connection.h"

namespace admin {

struct ListSample {
    std::string group;  // groupdata
    std::string month;  // montid, "yyyymm"
    std::string lcode;  // an item of the month, for the per-item lists
    std::string code;   // an employee of the group, for the per-person lists
};

// The group given, or the one with the most employees; the month given, or that group's latest;
// the item and the employee with the most rows in it.
ListSample chooseSample(db::Connection& connection, const std::optional<std::string>& group,
                        const std::optional<std::string>& month);

struct ListRun {
    std::string list;
    size_t rows = 0;
    double milliseconds = 0;
    std::string error;  // the engine's text when the statement failed
};

std::vector<ListRun> dryRunLists(db::Connection& connection, const ListSample& sample);

}  // namespace admin
