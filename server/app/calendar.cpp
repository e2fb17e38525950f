#include "app/calendar.h"

#include <array>
#include <charconv>
#include <cstdint>

namespace calendar {
namespace {

constexpr int kEraOffset = 543;
constexpr int kEraBoundary = 2400;

long long parseWholeNumber(const std::string& text) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    long long value = 0;
    auto [end, error] = std::from_chars(first, last, value);
    if (first == last || error != std::errc() || end != last)
        throw ConversionError("'" + text + "' is not a valid integer value");
    return value;
}

// Years are 16-bit unsigned, so arithmetic wraps the way the stored values always have.
uint16_t readYear(const std::string& text) {
    return static_cast<uint16_t>(parseWholeNumber(text.substr(0, 4)));
}

std::string tailAfterYear(const std::string& text) {
    return text.size() > 4 ? text.substr(4, 6) : std::string();
}

}  // namespace

std::string NormalizeMonthKey(std::string yearMonth) {
    uint16_t year = readYear(yearMonth);
    if (year > kEraBoundary) year = static_cast<uint16_t>(year - kEraOffset);
    return std::to_string(year) + tailAfterYear(yearMonth);
}

std::string SwapEraYear(std::string year) {
    uint16_t value = readYear(year);
    value = static_cast<uint16_t>(value > kEraBoundary ? value - kEraOffset : value + kEraOffset);
    return std::to_string(value);
}

std::string ToBuddhistYear(std::string year) {
    uint16_t value = readYear(year);
    if (value < kEraBoundary) value = static_cast<uint16_t>(value + kEraOffset);
    return std::to_string(value);
}

std::string ThaiMonthName(std::string yearMonth) {
    static const std::array<const char*, 12> names = {"มกราคม",  "กุมภาพันธ์", "มีนาคม",    "เมษายน",
                                                      "พฤษภาคม", "มิถุนายน",  "กรกฏาคม",  "สิงหาคม",
                                                      "กันยายน",  "ตุลาคม",   "พฤศจิกายน", "ธันวาคม"};
    long long month = parseWholeNumber(tailAfterYear(yearMonth));
    return month >= 1 && month <= 12 ? names[month - 1] : std::string();
}

std::string monthNameOnForms(int month) {
    static const std::array<const char*, 12> names = {"มกราคม",  "กุมภาพันธ์", "มีนาคม",    "เมษายน",
                                                      "พฤษภาคม", "มิถุนายน",  "กรกฎาคม",  "สิงหาคม",
                                                      "กันยายน",  "ตุลาคม",   "พฤศจิกายน", "ธันวาคม"};
    return month >= 1 && month <= 12 ? names[month - 1] : std::string();
}

std::string shownMonth(std::string montid) {
    if (montid.size() != 6 || montid.find_first_not_of("0123456789") != std::string::npos)
        return montid;
    return montid.substr(4, 2) + "/" + std::to_string(std::stoi(montid.substr(0, 4)) + kEraOffset);
}

}  // namespace calendar
