#pragma once
// The personnel list's filter: one whitelisted column that contains a value, literally and
// without regard to letter case.
#include <optional>
#include <string>

#include "db/value.h"
#include "web/call.h"

namespace workspace {

struct PersonnelFilter {
    std::string condition;  // empty: every row
    db::Params params;
};

// From the fields filterField and filterValue; an unknown field is refused (InvalidField).
PersonnelFilter personnelFilter(const web::Call& call);
PersonnelFilter personnelFilter(const std::string& field, const std::string& value);

// The LIKE pattern that finds `value` anywhere, with '!' escaping every character LIKE would
// read as a wildcard on some engine ('[' on SQL Server).
std::string containsPattern(const std::string& value);

}  // namespace workspace
