#include "db/sqlite_money.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace db {
namespace {

// The decimal reading of `value`: its shortest form, rounded at the fifth decimal.
std::optional<Money> fromShortestDecimal(double value) {
    // Fixed notation of the smallest double takes some 330 characters.
    char text[400];
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
    if (error != std::errc{}) return std::nullopt;
    try {
        return Money::parse(std::string_view(text, end - text));
    } catch (const std::invalid_argument&) {
        return std::nullopt;  // not finite, or beyond Money's range
    }
}

}  // namespace

double moneyToReal(Money amount) {
    // The integer converts without loss and the one division rounds correctly.
    return static_cast<double>(amount.units()) / Money::kScale;
}

std::optional<Money> moneyFromReal(double value) {
    // Below 2^39 the double lies within a third of a ten-thousandth of the amount it was made
    // from, so that amount is its shortest decimal form. Amounts and their sums come within a
    // hundredth of a ten-thousandth of a whole count of them: below 2^31 the double's shortest
    // form then lies within 0.012 of that count and rounds to it, so the count is taken at once
    // (an SQLite SUM reads every amount it adds through here).
    if (std::fabs(value) < 0x1p31) {
        const double scaled = value * Money::kScale;
        const double nearest = std::round(scaled);
        if (std::fabs(scaled - nearest) < 0.01)
            return Money::fromUnits(static_cast<int64_t>(nearest));
    }
    return fromShortestDecimal(value);
}

}  // namespace db
