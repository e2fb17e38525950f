#pragma once
// The first page load: what a browser downloads before the login screen shows (the page and
// every script and stylesheet it names or imports), counted as sent. Chromium offers brotli over
// HTTPS (and to a loopback address) but only gzip and deflate over plain HTTP to another machine:
// the two are asked for with those headers, the bodies being what differs between them.
#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

struct FirstLoad {
    size_t files = 0;
    uint64_t sentBytes = 0;       // as sent to a browser that takes br and gzip: over HTTPS
    uint64_t plainHttpBytes = 0;  // as sent to one that takes gzip alone: over plain HTTP
    uint64_t plainBytes = 0;      // the same files uncompressed
};

// Throws when the page or a file it needs is not answered 200.
FirstLoad measureFirstLoad(const std::string& host, int port);

}  // namespace bench
