#include "db/sqlite_deadline.h"

#include <sqlite3.h>
#include <time.h>

namespace db {
namespace {

// Virtual machine instructions between two looks at the clock: a few microseconds of work.
constexpr int kInstructionsPerCheck = 1000;

}  // namespace

SqliteDeadline::Clock::time_point SqliteDeadline::Clock::now() noexcept {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return time_point(std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec));
}

void SqliteDeadline::setLimit(sqlite3* db, std::chrono::seconds limit) {
    limit_ = limit;
    if (limit_.count() > 0) {
        sqlite3_progress_handler(db, kInstructionsPerCheck, &SqliteDeadline::onProgress, this);
    } else {
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
    }
}

void SqliteDeadline::startRun() {
    spent_ = {};
    expired_ = false;
}

void SqliteDeadline::enterStep() {
    if (limit_.count() == 0) return;
    stepStarted_ = Clock::now();
    deadline_ = stepStarted_ + (limit_ - spent_);
}

void SqliteDeadline::leaveStep() {
    if (limit_.count() == 0) return;
    spent_ += Clock::now() - stepStarted_;
    // Parsing may call the handler too; outside a step nothing is due.
    deadline_ = Clock::time_point::max();
}

int SqliteDeadline::onProgress(void* self) {
    auto* deadline = static_cast<SqliteDeadline*>(self);
    if (Clock::now() < deadline->deadline_) return 0;
    deadline->expired_ = true;
    return 1;  // SQLite stops the statement with SQLITE_INTERRUPT
}

}  // namespace db
