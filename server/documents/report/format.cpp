/*
 * Turns values into the text that a memo prints, and values into exact amounts for adding up.
 * formatValue picks the way by the value's type: dates go to formatDate, numbers through asAmount
 * to formatAmount, which reads the format string with styleOf and then works on whole units
 * without floating point. asAmount, addAmount and asValue are the steps of a total: take the
 * amount, add it, and give the result back as a value. The functions share no state.
 */
#include "documents/report/format.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
#include <stdexcept>

namespace documents::report {
namespace {

// `decimals` counts only while `shortest` is false; styleOf keeps it between 0 and 10.
struct NumberStyle {
    bool thousands = false;
    int decimals = 2;
    bool shortest = false;  // %g and unknown formats: as few decimals as the value needs
};

NumberStyle styleOf(const std::string& formatStr) {
    NumberStyle style;
    if (formatStr.empty()) {
        style.shortest = true;
        return style;
    }
    if (formatStr.front() == '%') {
        const char kind =
            static_cast<char>(std::tolower(static_cast<unsigned char>(formatStr.back())));
        const auto dot = formatStr.find('.');
        // Only digits after the dot count: `%2.2n` gives 2, and `%n` without a dot keeps the
        // default 2. The loop stops once the number passes 10, so a long run of digits cannot
        // overflow before the limit below is applied.
        if (dot != std::string::npos) {
            style.decimals = 0;
            for (size_t i = dot + 1;
                 i < formatStr.size() && std::isdigit(static_cast<unsigned char>(formatStr[i])) &&
                 style.decimals <= 10;
                 ++i) {
                style.decimals = style.decimals * 10 + (formatStr[i] - '0');
            }
        }
        switch (kind) {
            case 'n':
                style.thousands = true;
                break;
            case 'f':
            case 'm':
                style.thousands = kind == 'm';
                break;
            case 'd':
                style.decimals = 0;
                break;
            default:
                style.shortest = true;
        }
    } else if (formatStr.find_first_of("#0") != std::string::npos) {
        // `#,##0.00` gives thousands and two decimals, `0` gives neither; a comma anywhere turns
        // the grouping on.
        style.thousands = formatStr.find(',') != std::string::npos;
        const auto dot = formatStr.find('.');
        style.decimals = 0;
        if (dot != std::string::npos) {
            for (size_t i = dot + 1;
                 i < formatStr.size() && (formatStr[i] == '0' || formatStr[i] == '#'); ++i) {
                ++style.decimals;
            }
        }
    } else {
        style.shortest = true;
    }
    if (style.decimals < 0) style.decimals = 0;
    if (style.decimals > 10) style.decimals = 10;
    return style;
}

std::string groupThousands(const std::string& digits) {
    std::string result;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        // A comma goes before a digit when the digits from it to the end are a multiple of three:
        // 1234567 gets one with 6 and one with 3 left, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) result += ',';
        result += digits[i];
    }
    return result;
}

}  // namespace

std::string formatAmount(db::Money value, const std::string& formatStr) {
    const NumberStyle style = styleOf(formatStr);
    const int64_t units = value.units();
    const bool negative = units < 0;
    // Negated as unsigned, because the smallest int64_t has no positive counterpart.
    uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(units) : static_cast<uint64_t>(units);
    int decimals = style.decimals;
    if (style.shortest) {
        decimals = 4;
        // Units are ten-thousandths: 12.5 is 125000 and loses three zeros, leaving 125 with one
        // decimal. Zero ends as 0 without decimals.
        while (decimals > 0 && magnitude % 10 == 0) {
            magnitude /= 10;
            --decimals;
        }
    } else if (decimals < 4) {
        // Half away from zero, on the magnitude.
        uint64_t divisor = 1;
        for (int i = decimals; i < 4; ++i) divisor *= 10;
        // 12.345 at two decimals: 123450 / 100 is 1234 with 50 left, which reaches half of 100, so
        // 1235 prints as 12.35.
        magnitude = magnitude / divisor + (magnitude % divisor >= divisor / 2 ? 1 : 0);
    }
    uint64_t scale = 1;
    for (int i = 0; i < std::min(decimals, 4); ++i) scale *= 10;
    const std::string whole = std::to_string(magnitude / scale);
    std::string fraction = std::to_string(magnitude % scale);
    if (decimals > 0) {
        // Puts back the leading zeros that to_string drops: 1.05 at two decimals has the fraction
        // 5, which becomes 05. Past four decimals an amount holds nothing more, so zeros follow.
        fraction.insert(0, static_cast<size_t>(std::min(decimals, 4)) - fraction.size(), '0');
        fraction.append(static_cast<size_t>(std::max(decimals - 4, 0)), '0');
    }
    // The sign goes by the rounded number: -0.004 at two decimals prints 0.00.
    std::string result = negative && magnitude != 0 ? "-" : "";
    result += style.thousands ? groupThousands(whole) : whole;
    if (decimals > 0) result += "." + fraction;
    return result;
}

std::string formatDate(const db::DateTime& value, const std::string& formatStr) {
    const std::string format = formatStr.empty() ? "dd/mm/yyyy" : formatStr;
    std::string result;
    auto number = [&](int n, int width) {
        char text[16];
        std::snprintf(text, sizeof text, "%0*d", width, n);
        result += text;
    };
    size_t i = 0;
    while (i < format.size()) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(format[i])));
        // A run of one letter in either case is one field, and its length sets the width. Minutes
        // are n because m is the month.
        size_t run = 1;
        while (i + run < format.size() &&
               std::tolower(static_cast<unsigned char>(format[i + run])) == c) {
            ++run;
        }
        switch (c) {
            case 'd':
                number(value.day, run >= 2 ? 2 : 1);
                break;
            case 'm':
                number(value.month, run >= 2 ? 2 : 1);
                break;
            case 'y':
                // 2026 prints as 2569 for yyyy and as 69 for a shorter run.
                number(run >= 4 ? value.year + 543 : (value.year + 543) % 100, run >= 4 ? 4 : 2);
                break;
            case 'h':
                number(value.hour, run >= 2 ? 2 : 1);
                break;
            case 'n':
                number(value.minute, run >= 2 ? 2 : 1);
                break;
            case 's':
                number(value.second, run >= 2 ? 2 : 1);
                break;
            default:
                result.append(format, i, run);
        }
        i += run;
    }
    return result;
}

std::optional<db::Money> asAmount(const db::Value& value) {
    if (const auto* money = std::get_if<db::Money>(&value)) return *money;
    if (const auto* number = std::get_if<int64_t>(&value)) return db::Money::fromInteger(*number);
    if (const auto* text = std::get_if<std::string>(&value)) {
        if (text->empty() || text->size() > 40) return std::nullopt;
        try {
            return db::Money::parse(*text);
        } catch (const std::invalid_argument&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

void addAmount(std::optional<db::Money>& total, const std::optional<db::Money>& amount) {
    if (total && amount) total = total->plus(*amount);
}

db::Value asValue(const std::optional<db::Money>& total) {
    return total ? db::Value(*total) : db::Value();
}

std::string formatValue(const db::Value& value, const DisplayFormat& format, bool hideZeros) {
    if (std::holds_alternative<std::monostate>(value)) return {};
    if (const auto* date = std::get_if<db::DateTime>(&value)) {
        // A memo with another kind of format passes an empty string, so its dates print as
        // dd/mm/yyyy.
        return formatDate(
            *date, format.kind == DisplayFormat::Kind::DateTime ? format.formatStr : std::string{});
    }
    if (const auto* flag = std::get_if<bool>(&value)) return *flag ? "True" : "False";
    if (std::holds_alternative<db::Bytes>(value)) return {};
    const bool numeric =
        std::holds_alternative<db::Money>(value) || std::holds_alternative<int64_t>(value);
    // Text is tried as a number only where the memo asks for one; if it is none, it falls through
    // and prints as it stands.
    if (numeric || format.kind == DisplayFormat::Kind::Numeric) {
        if (const auto amount = asAmount(value)) {
            // Tests the exact amount, not the printed one: 0.004 at two decimals still prints
            // 0.00.
            if (hideZeros && amount->units() == 0) return {};
            return formatAmount(*amount, format.kind == DisplayFormat::Kind::Numeric
                                             ? format.formatStr
                                             : std::string{});
        }
    }
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    return {};
}

}  // namespace documents::report
