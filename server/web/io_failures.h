#pragma once
// The one sink for the errors of connection I/O: a client gone, a timeout, a reset, a stop.
// None of them concerns a user or a call, so none is shown; each is counted by kind, and written
// to the server log when the server's debug log is on.
#include <atomic>
#include <cstdint>

#include "app/server_log.h"
#include "web/beast.h"

namespace web {

class IoFailures {
  public:
    struct Counts {
        uint64_t timeouts = 0;  // the client took too long
        uint64_t closed = 0;    // the client went away, or the server stopped
        uint64_t other = 0;
    };

    IoFailures(app::ServerLog& log, bool debugLog) : log_(log), debugLog_(debugLog) {}

    // `what` names the step that failed ("read", "write", ...).
    void fail(const beast::error_code& error, const char* what);
    Counts counts() const;

  private:
    app::ServerLog& log_;
    const bool debugLog_;
    std::atomic<uint64_t> timeouts_ = 0, closed_ = 0, other_ = 0;
};

}  // namespace web
