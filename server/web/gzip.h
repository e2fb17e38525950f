#pragma once
// Bytes compressed as a gzip member, as Content-Encoding: gzip sends them.
#include <cstddef>
#include <string>
#include <string_view>

namespace web {

// zlib counts in 32 bits; what is larger is never compressed in one piece.
inline constexpr size_t kMostGzipped = size_t{1} << 30;

// Throws std::runtime_error when zlib fails (out of memory) or the bytes are over kMostGzipped.
std::string gzipped(std::string_view bytes);

}  // namespace web
