#pragma once
// ODBC's wide functions speak UTF-16; the program speaks UTF-8. Malformed input becomes U+FFFD.
#include <string>
#include <string_view>

namespace db {

std::u16string toUtf16(std::string_view utf8);
std::string toUtf8(std::u16string_view utf16);

}  // namespace db
