#pragma once
// Long JSON answers (lists of thousands of rows) go gzip-compressed to a browser that takes
// gzip; short ones are not worth the work and stay plain.
#include <cstddef>
#include <string_view>

#include "web/answer.h"

namespace web {

// Over this many bytes an answer is compressed.
inline constexpr size_t kCompressedJsonFrom = 16 * 1024;

// Compresses `answer` in place when it is JSON over the threshold and `acceptEncoding` takes
// gzip. Any answer over the threshold says that it varies by Accept-Encoding.
void compressJson(Answer& answer, std::string_view acceptEncoding);

}  // namespace web
