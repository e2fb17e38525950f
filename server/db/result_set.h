#pragma once
// All rows of a result, read at once.
#include <string>
#include <string_view>
#include <vector>

#include "db/row.h"

namespace db {

struct ResultSet {
    std::vector<std::string> columns;  // as the engine names them
    std::vector<Row> rows;

    // The position of a column for Row's by-position reads, found without regard to case;
    // throws Error for a column the result does not have.
    size_t columnIndex(std::string_view name) const;
};

}  // namespace db
