#pragma once
// Calendar dates as the API writes them: "yyyy-mm-dd", Gregorian.
#include <optional>
#include <string>
#include <string_view>

#include "db/value.h"

namespace app {

int daysInMonth(int year, int month);

// The date, when the text is exactly "yyyy-mm-dd" naming a day that exists; nothing else (no
// blanks, signs, short fields or anything after the day).
std::optional<db::DateTime> parseIsoDate(std::string_view text);
std::string isoDate(const db::DateTime& date);

}  // namespace app
