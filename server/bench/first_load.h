#pragma once
// The first page load: what a browser that takes brotli downloads before the login screen
// shows (the page and every script and stylesheet it names or imports), counted as sent.
#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

struct FirstLoad {
    size_t files = 0;
    uint64_t sentBytes = 0;   // as sent to a browser that takes br and gzip
    uint64_t plainBytes = 0;  // the same files uncompressed
};

// Throws when the page or a file it needs is not answered 200.
FirstLoad measureFirstLoad(const std::string& host, int port);

}  // namespace bench
