#include "app/thai_id.h"

namespace app {

std::string idDigits(std::string_view typed) {
    std::string digits;
    for (char c : typed)
        if (c != ' ' && c != '-') digits += c;
    return digits;
}

int thaiIdCheckDigit(std::string_view first12) {
    int sum = 0;
    for (size_t i = 0; i < 12; ++i) sum += (first12[i] - '0') * static_cast<int>(13 - i);
    return (11 - sum % 11) % 10;
}

bool validThaiId(std::string_view typed) {
    const std::string digits = idDigits(typed);
    if (digits.size() != 13) return false;
    for (char c : digits)
        if (c < '0' || c > '9') return false;
    return thaiIdCheckDigit(digits) == digits[12] - '0';
}

}  // namespace app
