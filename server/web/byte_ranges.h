#pragma once
// The Range header of a file request. Only one range is ever honoured: a list of ranges (the
// classic way to make a server send a file many times over) gets the whole file once.
#include <cstdint>
#include <string_view>

namespace web {

struct RangeChoice {
    enum class Kind { Whole, Part, Unsatisfiable };
    Kind kind = Kind::Whole;
    uint64_t first = 0;  // inclusive, for Part
    uint64_t last = 0;
};

// An absent or malformed header, or more than one range: the whole file. One range that starts
// past the end (or a zero suffix): unsatisfiable. Otherwise the part, cut to the file.
RangeChoice chooseRange(std::string_view header, uint64_t size);

}  // namespace web
