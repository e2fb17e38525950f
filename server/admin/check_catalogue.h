#pragma once
// What an office's database holds, as its engine's catalogue tells it: the columns of its tables
// with their types, its indexes, and the tables the planner has statistics of. Read-only; names
// come back in lower case, as the checks compare them.
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "db/connection.h"

namespace admin {

struct FoundColumn {
    std::string table, name;
    std::string type;              // the engine's own word, lower case: "nvarchar", "numeric", ...
    std::optional<int64_t> width;  // characters; -1 for SQL Server's max; none where not fixed
    std::optional<int64_t> scale;  // digits after the point of a decimal type
    bool identity = false;         // the database generates its values
    bool holdsThai = true;         // its text can hold Thai (collation, code page, encoding)
};

struct FoundIndex {
    std::string table, name;
    std::vector<std::string> columns;  // in key order
    bool unique = false;               // a primary key counts as unique
};

struct Catalogue {
    std::vector<FoundColumn> columns;
    std::vector<FoundIndex> indexes;
    // Tables whose rows the planner has statistics of.
    std::set<std::string> withStatistics;
    // Why the database as a whole cannot hold Thai text (PostgreSQL's encoding); empty when it can.
    std::string textProblem;
};

Catalogue readCatalogue(db::Connection& connection);

// The catalogue's statements on the engine: columns, indexes, statistics (for the SQL Server
// text's check).
std::vector<std::string> catalogueStatements(db::Engine engine);

}  // namespace admin
