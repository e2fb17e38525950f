#include "db/columns.h"

#include "db/errors.h"
#include "db/text.h"

namespace db {

std::optional<size_t> Columns::find(std::string_view name) const {
    for (size_t i = 0; i < names_.size(); ++i) {
        if (equalsIgnoreCase(names_[i], name)) return i;
    }
    return std::nullopt;
}

size_t Columns::index(std::string_view name) const {
    const auto found = find(name);
    if (!found) throw Error("The result has no column '" + std::string(name) + "'");
    return *found;
}

}  // namespace db
