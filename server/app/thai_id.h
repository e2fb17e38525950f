#pragma once
// The 13-digit numbers of Thai identity cards and tax payers: the last digit checks the first
// twelve (each times 13 down to 2, the sum's remainder by 11 taken from 11, its last digit).
#include <string>
#include <string_view>

namespace app {

// The number's digits alone, blanks and dashes dropped ("1-2345-67890-12-1" as typed).
std::string idDigits(std::string_view typed);

// The check digit of a number's first twelve digits (given as digits).
int thaiIdCheckDigit(std::string_view first12);

// Whether the typed number is 13 digits whose check digit is right. Blanks and dashes between
// the digits are allowed; anything else makes it wrong.
bool validThaiId(std::string_view typed);

}  // namespace app
