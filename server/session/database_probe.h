#pragma once
// Whether the database that sessions log into answers, for monitors: a connection of its own,
// opened from the settings file and asked "SELECT 1" on a thread of its own, so that a caller
// waits no longer than its deadline however long a driver takes to give up (10 s at most). One
// check runs at a time and callers share it; an answer less than a second old is given again.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "app/server_module.h"

namespace session {

class DatabaseProbe {
  public:
    explicit DatabaseProbe(const app::ServerModule& server);
    // Waits for a check under way.
    ~DatabaseProbe();
    DatabaseProbe(const DatabaseProbe&) = delete;
    DatabaseProbe& operator=(const DatabaseProbe&) = delete;

    // False when the check does not answer within `deadline`, and at once when the check under
    // way is already past it.
    bool reachable(std::chrono::milliseconds deadline);

  private:
    using Clock = std::chrono::steady_clock;
    void run();
    bool check() const;

    const app::ServerModule& server_;
    std::mutex mutex_;
    std::condition_variable changed_;
    uint64_t started_ = 0, finished_ = 0;  // checks asked for and done
    Clock::time_point startedAt_{}, finishedAt_{};
    bool answered_ = false;  // the last check's result
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace session
