#include "admin/months.h"

#include <cstdio>
#include <ctime>

namespace admin {

YearMonth currentMonth() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return {local.tm_year + 1900, local.tm_mon + 1};
}

std::vector<YearMonth> monthsEndingAt(YearMonth last, int count) {
    std::vector<YearMonth> months(static_cast<size_t>(count));
    int index = last.year * 12 + last.month - 1;
    for (int i = count - 1; i >= 0; --i, --index)
        months[static_cast<size_t>(i)] = {index / 12, index % 12 + 1};
    return months;
}

std::string monthKey(YearMonth month) {
    char key[16];
    std::snprintf(key, sizeof key, "%04d%02d", month.year, month.month);
    return key;
}

}  // namespace admin
