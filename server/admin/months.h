#pragma once
// Month keys ("yyyymm", Gregorian) for the months the sample data covers.
#include <string>
#include <vector>

namespace admin {

struct YearMonth {
    int year = 0;
    int month = 0;  // 1..12
};

YearMonth currentMonth();  // in the server's local time

// The count months that end with last, oldest first.
std::vector<YearMonth> monthsEndingAt(YearMonth last, int count);

std::string monthKey(YearMonth month);

}  // namespace admin
