#pragma once
// The compressed forms a browser takes, from its Accept-Encoding header.
#include <string_view>
#include <vector>

namespace web {

enum class Coding { Brotli, Gzip };

// The codings the header accepts, the most wanted first: a higher q first, brotli before gzip
// when they tie. q=0 refuses a coding, "*" stands for those not named. Empty: plain only.
std::vector<Coding> acceptedCodings(std::string_view acceptEncoding);

// "br" or "gzip", as Content-Encoding names it.
const char* codingName(Coding coding);
// The suffix of the file made at build time beside each client file: ".br" or ".gz".
const char* codingSuffix(Coding coding);

}  // namespace web
