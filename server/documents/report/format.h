#pragma once
// How a value prints in a memo: amounts with thousands separators and fixed decimals, dates
// with the Buddhist-era year, zeros hidden on request. Pure functions.
#include <optional>
#include <string>

#include "db/value.h"

namespace documents::report {

// How a memo's designer asked its values to print.
struct DisplayFormat {
    enum class Kind { Text, Numeric, DateTime } kind = Kind::Text;
    std::string formatStr;
};

// `formatStr` as the designer stores it: Delphi's "%2.2n" (thousands, two decimals), "%2.2f",
// "%d", "%g", or a picture such as "#,##0.00". Anything else prints the plain amount.
std::string formatAmount(db::Money value, const std::string& formatStr);
// "dd/mm/yyyy" and friends (d, dd, m, mm, yy, yyyy, h, hh, n, nn, s, ss); the year is the
// Buddhist era's (Gregorian + 543), as Thai readers expect.
std::string formatDate(const db::DateTime& value, const std::string& formatStr);

// One expression's value as its memo prints it.
std::string formatValue(const db::Value& value, const DisplayFormat& format, bool hideZeros);

// Numbers of any kind as an exact amount; nullopt for null, text that is no number, bytes.
std::optional<db::Money> asAmount(const db::Value& value);

// Totals of a report (SUM, a+b-c, a cross-table's cells): a null amount adds nothing, and a
// total that once runs beyond the type stays unknown (nullopt) and prints empty.
void addAmount(std::optional<db::Money>& total, const std::optional<db::Money>& amount);
db::Value asValue(const std::optional<db::Money>& total);

}  // namespace documents::report
