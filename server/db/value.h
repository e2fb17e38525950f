#pragma once
// The values that travel between the program and any of the three database engines.
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "db/money.h"

namespace db {

using Bytes = std::vector<unsigned char>;

struct DateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    static DateTime now();      // local time of the server
    std::string toIso() const;  // "YYYY-MM-DD HH:MM:SS"
    auto operator<=>(const DateTime&) const = default;
};

// Text is always UTF-8. Null is std::monostate.
using Value = std::variant<std::monostate, bool, int64_t, Money, std::string, Bytes, DateTime>;

// A decimal as an engine gives it, as text so that no digit passes through a double: an amount,
// or the text itself when it is beyond Money's range or not a number (PostgreSQL's NaN).
Value decimalValue(std::string_view text);

// Named parameters, matched to ":name" in the statement without regard to case.
using Params = std::vector<std::pair<std::string, Value>>;

}  // namespace db
