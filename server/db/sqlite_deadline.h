#pragma once
// The statement timeout on SQLite: a progress handler interrupts a statement once the engine
// has spent its allowance on it. Only the time inside sqlite3_step counts, so a caller that
// takes its time over streamed rows is not cut off, much as an ODBC driver's query timeout
// counts the wait for the server.
#include <chrono>

struct sqlite3;

namespace db {

class SqliteDeadline {
  public:
    SqliteDeadline() = default;
    SqliteDeadline(const SqliteDeadline&) = delete;
    SqliteDeadline& operator=(const SqliteDeadline&) = delete;

    // Zero: no limit. Installs or removes the progress handler of `db`, which must not outlive
    // this object.
    void setLimit(sqlite3* db, std::chrono::seconds limit);
    std::chrono::seconds limit() const { return limit_; }

    // A statement starts a run with a fresh allowance.
    void startRun();
    // Around each sqlite3_step of that run.
    void enterStep();
    void leaveStep();
    // Whether the last step was interrupted because the allowance ran out.
    bool expired() const { return expired_; }

  private:
    // The monotonic clock a few milliseconds coarse, read at a fraction of the fine one's cost:
    // it is read around every step of a long list (a step takes microseconds), and an allowance
    // is seconds. Over many steps the ticks that fall inside them add up to their time.
    struct Clock {
        using duration = std::chrono::nanoseconds;
        using rep = duration::rep;
        using period = duration::period;
        using time_point = std::chrono::time_point<Clock>;
        static constexpr bool is_steady = true;
        static time_point now() noexcept;
    };

    static int onProgress(void* self);

    std::chrono::seconds limit_{0};
    Clock::duration spent_{};
    Clock::time_point stepStarted_{};
    Clock::time_point deadline_ = Clock::time_point::max();
    bool expired_ = false;
};

}  // namespace db
