#include "app/thai_id.h"

namespace app {

std::string idDigits(std::string_view typed) {
    std::string digits;
    for (char c : typed)
        if (c != ' ' && c != '-') digits += c;
    return digits;
}

bool validThaiId(std::string_view typed) {
    const std::string digits = idDigits(typed);
    if (digits.size() != 13) return false;
    int sum = 0;
    for (size_t i = 0; i < 13; ++i) {
        if (digits[i] < '0' || digits[i] > '9') return false;
        if (i < 12) sum += (digits[i] - '0') * static_cast<int>(13 - i);
    }
    return (11 - sum % 11) % 10 == digits[12] - '0';
}

}  // namespace app
