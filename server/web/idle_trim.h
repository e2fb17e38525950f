#pragma once
// Freed memory goes back to the system once the server falls quiet. glibc keeps what a large
// call (a summary PDF, a long list) freed in the arena of the worker thread that made it, so
// after a busy spell the process would stay at its peak for good; trimming between every two
// calls instead would make the next large call fault its pages in again.
#include <chrono>
#include <memory>

#include "web/beast.h"

namespace web {

class IdleTrim {
  public:
    explicit IdleTrim(net::any_io_executor executor,
                      std::chrono::milliseconds quiet = std::chrono::milliseconds(500));
    ~IdleTrim();
    IdleTrim(const IdleTrim&) = delete;
    IdleTrim& operator=(const IdleTrim&) = delete;

    void callStarted();
    // The last call out starts the quiet period; a call that starts within it puts it off.
    void callEnded();
    // How many times memory was given back.
    long trims() const;

  private:
    struct State;  // shared with a wait under way, which may outlive this
    std::shared_ptr<State> state_;
};

}  // namespace web
