#pragma once
// Thai dictionary order, as a Thai-collated column of the office's database sorts: leading
// vowels (เ แ โ ใ ไ) are read after the consonant they precede and tone marks weigh less than
// letters, which byte order gets wrong.
#include <string>
#include <string_view>

namespace db {

// A key whose byte order is the text's Thai order: make it once per row, then sort by it.
// Bytes that are not valid UTF-8 sort as the replacement character.
std::string thaiSortKey(std::string_view utf8);

// True when `a` comes before `b` in Thai order (one key each; for a few comparisons only).
bool thaiBefore(std::string_view a, std::string_view b);

}  // namespace db
