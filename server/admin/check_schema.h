#pragma once
// The office's tables against what the ledger reads and writes: the engine's schema file is the
// one description of that (the tables, their columns with types and widths, the keys and indexes
// the statements rely on), and salary-admin upgrade brings the file's later additions.
#include <set>
#include <string>
#include <vector>

#include "admin/check_catalogue.h"
#include "db/dialect.h"

namespace admin {

enum class ColumnKind { Text, Money, Integer, Identity, Boolean, Date, DateTime, Bytes };

struct ExpectedColumn {
    std::string table, name;  // lower case
    ColumnKind kind;
    int64_t width = 0;  // text: characters; 0 when the file fixes none
};

struct ExpectedIndex {
    std::string table;
    std::vector<std::string> columns;
    bool unique = false;
};

struct ExpectedSchema {
    std::vector<std::string> tables;
    std::vector<ExpectedColumn> columns;
    std::vector<ExpectedIndex> indexes;
};

// Read from the engine's schema file (admin/schema/).
ExpectedSchema expectedSchema(db::Engine engine);

struct Finding {
    enum class Severity { Problem, Warning } severity;
    std::string table;
    std::string text;
};

// What the database lacks or holds otherwise, table by table in the file's order. Tables and
// columns in `pending` ("changelog", "employees.taxid") are left to the upgrade's report.
std::vector<Finding> compareSchema(const ExpectedSchema& expected, const Catalogue& found,
                                   db::Engine engine, const std::set<std::string>& pending);

}  // namespace admin
