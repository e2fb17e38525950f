#include "db/result_set.h"

#include "db/errors.h"
#include "db/text.h"

namespace db {

size_t ResultSet::columnIndex(std::string_view name) const {
    for (size_t i = 0; i < columns.size(); ++i) {
        if (equalsIgnoreCase(columns[i], name)) return i;
    }
    throw Error("The result has no column '" + std::string(name) + "'");
}

}  // namespace db
