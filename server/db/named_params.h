#pragma once
// Statements are written with ":name" parameters; the engines take positional "?" markers.
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"

namespace db {

struct PositionalSql {
    std::string sql;                 // the statement with each ":name" replaced by "?"
    std::vector<std::string> names;  // the name behind each "?", in order
};

// Leaves string literals, quoted identifiers, comments and "::" casts untouched.
PositionalSql toPositional(std::string_view sql);

// PostgreSQL's numbered markers: each "?" of a positional statement, outside string literals,
// quoted identifiers and comments, becomes "$1", "$2", ... in order.
std::string toNumbered(std::string_view positional);

// The value for each of the markers' names, in order; throws Error for a name that `params`
// lacks.
std::vector<const Value*> orderedValues(const std::vector<std::string>& names,
                                        const Params& params);

}  // namespace db
