#pragma once
// Freed memory goes back to the system once the server falls quiet, when there is much of it.
// glibc keeps what a large call (a summary PDF, an export) freed in the arena of the worker
// thread that made it, so after a busy spell the process would stay at its peak for good;
// trimming between every two calls instead would make the next large call fault its pages in
// again. What the everyday calls leave free (a few megabytes for a long list) is kept: given
// back after every pause, each clerk's next list would fault in a thousand pages afresh.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace web {

class IdleTrim {
  public:
    // Trims once the arenas hold `keptBytes` free or more.
    explicit IdleTrim(std::chrono::milliseconds quiet = std::chrono::milliseconds(500),
                      size_t keptBytes = size_t{32} << 20);
    ~IdleTrim();
    IdleTrim(const IdleTrim&) = delete;
    IdleTrim& operator=(const IdleTrim&) = delete;

    void callStarted();
    // The last call out starts the quiet period; a call that starts within it puts it off.
    void callEnded();
    // How many times memory was given back.
    long trims() const;

  private:
    void watch();

    const std::chrono::milliseconds quiet_;
    const size_t keptBytes_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int running_ = 0;
    bool owed_ = false;  // calls ended since the last trim
    bool stopping_ = false;
    long trims_ = 0;
    std::chrono::steady_clock::time_point lastEnd_;
    std::thread thread_;  // last: it starts once everything else is there
};

}  // namespace web
