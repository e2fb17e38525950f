#pragma once
// Freed memory goes back to the system once the server falls quiet. glibc keeps what a large
// call (a summary PDF, a long list) freed in the arena of the worker thread that made it, so
// after a busy spell the process would stay at its peak for good; trimming between every two
// calls instead would make the next large call fault its pages in again.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace web {

class IdleTrim {
  public:
    explicit IdleTrim(std::chrono::milliseconds quiet = std::chrono::milliseconds(500));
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
