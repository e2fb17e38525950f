#pragma once
// Text typed by a browser, made safe for one line of the server log.
#include <string>
#include <string_view>

namespace login {

// Control characters, line and paragraph separators, backslashes and bytes that are not UTF-8
// are written as escapes (\n, \x1b, \u2028, \\), so that no typed text can start a line of its
// own; the result is cut after `maxCharacters` characters, marked by "...".
std::string loggable(std::string_view typed, size_t maxCharacters = 64);

}  // namespace login
