#include "db/sqlite_money.h"

#include <charconv>
#include <stdexcept>

namespace db {

double moneyToReal(Money amount) {
    // The integer converts without loss and the one division rounds correctly.
    return static_cast<double>(amount.units()) / Money::kScale;
}

std::optional<Money> moneyFromReal(double value) {
    // Below 2^39 the double lies within a third of a ten-thousandth of the amount it was made
    // from, so that amount is its shortest decimal form. Fixed notation of the smallest double
    // takes some 330 characters.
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

}  // namespace db
