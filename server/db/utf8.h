#pragma once
// Reading UTF-8 one character at a time, strictly: no overlong forms, no surrogates, nothing
// past U+10FFFF.
#include <cstddef>
#include <string_view>

namespace db {

// The length of the valid UTF-8 sequence at the start of `text` (1 to 4) and its code point, or
// 0 when `text` is empty or does not start with one.
size_t decodeUtf8(std::string_view text, char32_t& code);

// Characters that end a line or are controls: C0, DEL, C1, U+2028 and U+2029.
bool isControlOrLineBreak(char32_t code);

// Marks written on or beside the character before them: Thai vowels above and below, tone and
// other Thai signs, and the general combining diacritics.
bool isCombiningMark(char32_t code);

// The longest start of `text` of at most `maxCharacters` characters (code points) that splits
// neither a character nor a combining mark from its base, for a column of that width. A byte
// that is not UTF-8 counts as one character.
std::string_view leadingCharacters(std::string_view text, size_t maxCharacters);

}  // namespace db
