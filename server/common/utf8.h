#pragma once
// Reading UTF-8 one character at a time, strictly: no overlong forms, no surrogates, nothing
// past U+10FFFF.
#include <cstddef>
#include <string_view>

namespace common {

// The length of the valid UTF-8 sequence at the start of `text` (1 to 4) and its code point, or
// 0 when `text` is empty or does not start with one.
size_t decodeUtf8(std::string_view text, char32_t& code);

// Characters that end a line or are controls: C0, DEL, C1, U+2028 and U+2029.
bool isControlOrLineBreak(char32_t code);

}  // namespace common
