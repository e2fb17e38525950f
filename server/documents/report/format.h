#pragma once
// How a value prints in a memo: amounts with thousands separators and fixed decimals, dates
// with the Buddhist-era year, zeros hidden on request. Pure functions.
#include <optional>
#include <string>

#include "db/value.h"

namespace documents::report {

struct DisplayFormat;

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

}  // namespace documents::report
