#pragma once
// Bytes compressed as a gzip member, as Content-Encoding: gzip sends them.
#include <cstddef>
#include <string>
#include <string_view>

namespace web {

// Larger answers than any list makes are never compressed in one piece.
inline constexpr size_t kMostGzipped = size_t{1} << 30;

// Throws std::runtime_error when the compressor fails (out of memory) or the bytes are over
// kMostGzipped.
std::string gzipped(std::string_view bytes);

}  // namespace web
