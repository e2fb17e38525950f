#pragma once
// Loads a complete sample database: lookup tables, item catalogue, employees, a run of months
// of payments and the users, all in one transaction. The data is the same on every run for
// a given shape and last month.
#include <cstdint>
#include <functional>
#include <string>

#include "admin/months.h"
#include "db/connection.h"

namespace admin {

struct DataShape {
    int employees;
    int months;
    uint64_t seed;
};

inline constexpr DataShape kDemoShape{300, 12, 20240101};
inline constexpr DataShape kBenchShape{5000, 24, 20240202};

// What to do when musr already has rows.
enum class WhenFilled { Refuse, Keep, Replace };

struct LoadReport {
    bool loaded = false;  // false when an existing database was kept
    int employees = 0;
    int64_t payments = 0;
    int hashedPasswords = 0;
};

using Progress = std::function<void(const std::string&)>;

// Creates the tables first when the database has none of them.
LoadReport loadSampleData(db::Connection& connection, const DataShape& shape, YearMonth lastMonth,
                          WhenFilled whenFilled, const Progress& progress);

}  // namespace admin
