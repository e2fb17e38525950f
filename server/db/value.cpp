#include "db/value.h"

#include <cstdio>
#include <ctime>
#include <stdexcept>

namespace db {

DateTime DateTime::now() {
    const std::time_t seconds = std::time(nullptr);
    std::tm local{};
    localtime_r(&seconds, &local);
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
            local.tm_hour,        local.tm_min,     local.tm_sec};
}

std::string DateTime::toIso() const {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", year, month, day, hour,
                  minute, second);
    return text;
}

Value decimalValue(std::string_view text) {
    try {
        return Money::parse(text);
    } catch (const std::invalid_argument&) {
        return std::string(text);
    }
}

}  // namespace db
