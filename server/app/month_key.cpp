#include "app/month_key.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "app/calendar.h"

namespace app {
namespace {

bool isMonthKeyText(std::string_view text) {
    if (text.size() != 6 ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return false;
    int month = (text[4] - '0') * 10 + (text[5] - '0');
    return month >= 1 && month <= 12;
}

}  // namespace

MonthKey MonthKey::parse(std::string_view text) {
    // Checked before and after: the era conversion keeps the month but may shorten the year.
    if (!isMonthKeyText(text)) throw std::invalid_argument("Invalid month " + std::string(text));
    std::string key = calendar::NormalizeMonthKey(std::string(text));
    if (!isMonthKeyText(key)) throw std::invalid_argument("Invalid month " + std::string(text));
    return MonthKey(std::move(key));
}

MonthKey MonthKey::fromDate(const db::DateTime& date) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d", date.year, date.month);
    return parse(text);
}

int MonthKey::year() const {
    return std::stoi(text_.substr(0, 4));
}
int MonthKey::month() const {
    return std::stoi(text_.substr(4, 2));
}

}  // namespace app
