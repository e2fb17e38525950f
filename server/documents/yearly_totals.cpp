#include "documents/yearly_totals.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "app/calendar.h"
#include "db/text.h"

namespace documents {

const std::vector<std::string>& yearlyTotalsFields() {
    static const std::vector<std::string> fields{"code",  "idcard", "name",
                                                 "lcode", "lname",  "totals"};
    return fields;
}

std::optional<std::string> yearPrefix(const std::string& year) {
    const std::string digits(db::trimmed(year));
    if (digits.empty()) return std::nullopt;
    if (digits.size() != 4 ||
        !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c); }))
        throw std::invalid_argument("not a year: " + year);
    // Month keys hold Gregorian years, so a Gregorian year already names its own months.
    if (std::stoi(digits) < 2400) return digits;
    return calendar::SwapEraYear(digits);
}

std::string yearlyTotalsStatement() {
    return "SELECT E.code AS code, E.idcard AS idcard, E.name AS name, P.lcode AS lcode, "
           "L.lname AS lname, SUM(P.money) AS totals "
           "FROM payment P JOIN employees E ON P.code = E.code "
           "JOIN datalist L ON P.lcode = L.lcode "
           "WHERE E.groupdata = :groupdata AND P.lcode = :lcode AND P.montid LIKE :prefix "
           "GROUP BY E.code, E.idcard, E.name, P.lcode, L.lname "
           "ORDER BY E.code";
}

db::ResultSet yearlyTotals(db::Connection& connection, const std::string& group,
                           const std::string& lcode, const std::string& prefix) {
    return connection.query(yearlyTotalsStatement(),
                            {{"groupdata", group}, {"lcode", lcode}, {"prefix", prefix + "%"}});
}

}  // namespace documents
