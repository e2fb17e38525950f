#pragma once
// One item's yearly totals: per employee of the group, the sum of the item's payment rows over
// the months of one year.
#include <optional>
#include <string>
#include <vector>

#include "db/connection.h"

namespace documents {

// The fields in the grid's order; each column is titled with its field's name.
const std::vector<std::string>& yearlyTotalsFields();

// The month keys' prefix ("yyyy", Gregorian as the keys store it) of the year the picker
// shows: a Buddhist year (above 2400) turned Gregorian, a Gregorian year as it is; nothing for
// a blank year. Throws std::invalid_argument for a year that is not four digits.
std::optional<std::string> yearPrefix(const std::string& year);

// The statement, with :groupdata, :lcode and :prefix (a LIKE pattern). Ordered by code.
std::string yearlyTotalsStatement();

// The group's totals of the item over the year's months (prefix as yearPrefix gives it).
db::ResultSet yearlyTotals(db::Connection& connection, const std::string& group,
                           const std::string& lcode, const std::string& prefix);

}  // namespace documents
