#include "db/money.h"

#include <charconv>
#include <limits>
#include <stdexcept>

#include "db/text.h"

namespace db {
namespace {

constexpr uint64_t kMaxUnits = std::numeric_limits<int64_t>::max();

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

[[noreturn]] void invalid(std::string_view text) {
    throw std::invalid_argument("Not an amount: '" + std::string(text) + "'");
}

// Appends one decimal digit to a magnitude in ten-thousandths, refusing to overflow.
void addDigit(uint64_t& magnitude, uint64_t weight, char digit, std::string_view text) {
    const uint64_t add = static_cast<uint64_t>(digit - '0') * weight;
    if (magnitude > (kMaxUnits - add)) invalid(text);
    magnitude += add;
}

// Whole part: digits with optional thousands separators, each comma between two digits.
uint64_t parseWhole(std::string_view whole, std::string_view text) {
    uint64_t magnitude = 0;
    for (size_t i = 0; i < whole.size(); ++i) {
        const char c = whole[i];
        if (c == ',') {
            if (i == 0 || i + 1 == whole.size() || !isDigit(whole[i + 1])) invalid(text);
            continue;
        }
        if (!isDigit(c) || magnitude > kMaxUnits / 10) invalid(text);
        magnitude *= 10;
        addDigit(magnitude, 1, c, text);
    }
    if (magnitude > kMaxUnits / Money::kScale) invalid(text);
    return magnitude * Money::kScale;
}

}  // namespace

Money Money::parse(std::string_view text) {
    std::string_view rest = trimmed(text);
    const bool negative = !rest.empty() && rest.front() == '-';
    if (!rest.empty() && (rest.front() == '-' || rest.front() == '+')) rest.remove_prefix(1);

    const auto dot = rest.find('.');
    const std::string_view whole = rest.substr(0, dot);
    const std::string_view fraction =
        dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    if (whole.empty() && fraction.empty()) invalid(text);

    uint64_t magnitude = parseWhole(whole, text);
    uint64_t weight = kScale / 10;
    for (size_t i = 0; i < fraction.size(); ++i) {
        if (!isDigit(fraction[i])) invalid(text);
        if (i < 4) {
            addDigit(magnitude, weight, fraction[i], text);
            weight /= 10;
        } else if (i == 4 && fraction[i] >= '5') {
            addDigit(magnitude, 1, '1', text);  // half away from zero: the sign comes later
        }
    }
    const auto units = static_cast<int64_t>(magnitude);
    return Money(negative ? -units : units);
}

Money Money::parseAmount(std::string_view text) {
    const Money amount = parse(text);
    const std::string_view content = trimmed(text);
    const auto dot = content.find('.');
    if (dot != std::string_view::npos && dot + 5 < content.size() &&
        content.find_first_not_of('0', dot + 5) != std::string_view::npos)
        invalid(text);  // a fifth decimal would be rounded away
    if (!amount.isAmount()) invalid(text);
    return amount;
}

std::optional<Money> Money::fromWhole(int64_t whole) {
    const auto amount = fromInteger(whole);
    if (!amount || !amount->isAmount()) return std::nullopt;
    return amount;
}

std::optional<Money> Money::fromInteger(int64_t whole) {
    int64_t units = 0;
    if (__builtin_mul_overflow(whole, kScale, &units)) return std::nullopt;
    return Money(units);
}

std::optional<Money> Money::plus(Money o) const {
    int64_t units = 0;
    if (__builtin_add_overflow(units_, o.units_, &units)) return std::nullopt;
    return Money(units);
}

std::optional<Money> Money::minus(Money o) const {
    int64_t units = 0;
    if (__builtin_sub_overflow(units_, o.units_, &units)) return std::nullopt;
    return Money(units);
}

std::string Money::toDecimal() const {
    // Through an unsigned magnitude so the most negative value prints too.
    const uint64_t magnitude =
        units_ < 0 ? 0 - static_cast<uint64_t>(units_) : static_cast<uint64_t>(units_);
    std::string fraction = std::to_string(magnitude % kScale);
    fraction.insert(0, 4 - fraction.size(), '0');
    return (units_ < 0 ? "-" : "") + std::to_string(magnitude / kScale) + "." + fraction;
}

size_t Money::writeTo(char (&out)[kMaxText]) const {
    const uint64_t magnitude =
        units_ < 0 ? 0 - static_cast<uint64_t>(units_) : static_cast<uint64_t>(units_);
    char* at = out;
    if (units_ < 0) *at++ = '-';
    at = std::to_chars(at, out + kMaxText, magnitude / kScale).ptr;
    uint64_t fraction = magnitude % kScale;
    if (fraction == 0) return static_cast<size_t>(at - out);
    *at++ = '.';
    for (uint64_t digit = kScale / 10; fraction != 0; digit /= 10) {
        *at++ = static_cast<char>('0' + fraction / digit);
        fraction %= digit;
    }
    return static_cast<size_t>(at - out);
}

std::string Money::toString() const {
    char text[kMaxText];
    return std::string(text, writeTo(text));
}

}  // namespace db
