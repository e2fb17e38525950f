#include "web/idle_trim.h"

#include <malloc.h>

namespace web {

IdleTrim::IdleTrim(std::chrono::milliseconds quiet, size_t keptBytes)
    : quiet_(quiet), keptBytes_(keptBytes), thread_([this] { watch(); }) {}

IdleTrim::~IdleTrim() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    changed_.notify_one();
    thread_.join();
}

void IdleTrim::callStarted() {
    std::lock_guard guard(mutex_);
    ++running_;
}

void IdleTrim::callEnded() {
    {
        std::lock_guard guard(mutex_);
        if (--running_ > 0) return;
        lastEnd_ = std::chrono::steady_clock::now();
        owed_ = true;
    }
    changed_.notify_one();
}

long IdleTrim::trims() const {
    std::lock_guard guard(mutex_);
    return trims_;
}

void IdleTrim::watch() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!owed_ || running_ > 0) {
            changed_.wait(lock);
            continue;
        }
        const auto due = lastEnd_ + quiet_;
        if (std::chrono::steady_clock::now() < due) {
            changed_.wait_until(lock, due);
            continue;
        }
        owed_ = false;
        lock.unlock();
        const bool trimmed = mallinfo2().fordblks >= keptBytes_;
        if (trimmed) malloc_trim(0);
        lock.lock();
        if (trimmed) ++trims_;
    }
}

}  // namespace web
