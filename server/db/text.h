#pragma once
// The text rules every layer shares: which blanks surround a value, and names compared
// without regard to ASCII case.
#include <string>
#include <string_view>

namespace db {

// The text without the ASCII blanks, tabs and line breaks (CR, LF) around it: what a user
// typed, a header's value, a field read back from a database.
std::string_view trimmed(std::string_view text);

// ASCII case-insensitive equality, as for parameter, column and keyword names; other bytes,
// UTF-8 included, compare exactly.
bool equalsIgnoreCase(std::string_view a, std::string_view b);

// The text with ASCII letters in lower case; other bytes, UTF-8 included, as they are.
std::string asciiLower(std::string_view text);

}  // namespace db
