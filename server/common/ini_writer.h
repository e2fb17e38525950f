#pragma once
// Setting keys of an INI file by editing its lines in place, so that a save changes nothing but
// the values it sets: other sections and keys, comments, blank lines, a UTF-8 byte order mark,
// line ends and the spelling and blanks of a changed key all stay byte for byte. Sections and
// keys are matched without regard to case, as the reader (SimpleIni) matches them.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace common {

using IniValues = std::vector<std::pair<std::string, std::string>>;

// Whether the text can be a value on a line of its own: UTF-8 without control characters or
// line breaks, so that no value can add keys or sections of its own.
bool isOneLineValue(std::string_view value);

// `text` with each key of `values` set in `section`: every line that holds the key there gets
// the new value (the reader takes the last of repeated keys); a missing key is added after the
// section's last key, in that key's layout; a missing section is added at the end of the text.
// Added lines end the way the text's first line ends. Throws std::invalid_argument for a value
// that is not one line or a name that could not be read back as that key.
std::string withIniValues(std::string_view text, std::string_view section, const IniValues& values);

}  // namespace common
