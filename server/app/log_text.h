#pragma once
// What may stand in a line of the server log. Every text the log is given goes through
// `loggable` in one place (ServerLog::formatLine), so that nothing from outside (a typed name,
// a code, a path, a driver's message) can start a line of its own or disguise one.
#include <string>
#include <string_view>

namespace app {

// Long enough for any line of ours; a longer text is cut.
inline constexpr size_t kMaxLogCharacters = 4096;

// Control characters, line and paragraph separators, direction overrides, backslashes and bytes
// that are not UTF-8 are written as escapes (\n, \x1b, \u2028, \\); the result is cut after
// `maxCharacters` characters, marked by "...".
std::string loggable(std::string_view text, size_t maxCharacters = kMaxLogCharacters);

// A value from outside as a log line quotes it: at most `maxCharacters` characters, marked by
// "..." where cut. Escaping is the log's.
std::string shortened(std::string_view value, size_t maxCharacters = 64);

}  // namespace app
