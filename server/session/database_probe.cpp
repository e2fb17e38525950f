#include "session/database_probe.h"

#include "session/connect.h"

namespace session {
namespace {

constexpr auto kFresh = std::chrono::seconds(1);
constexpr auto kStatementTimeout = std::chrono::seconds(5);

}  // namespace

DatabaseProbe::DatabaseProbe(const app::ServerModule& server)
    : server_(server), thread_([this] { run(); }) {}

DatabaseProbe::~DatabaseProbe() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

bool DatabaseProbe::reachable(std::chrono::milliseconds deadline) {
    std::unique_lock lock(mutex_);
    const auto now = Clock::now();
    if (finished_ > 0 && now - finishedAt_ < kFresh) return answered_;
    const bool underWay = started_ > finished_;
    if (underWay && now - startedAt_ >= deadline) return false;
    if (!underWay) {
        ++started_;
        startedAt_ = now;
        changed_.notify_all();
    }
    const uint64_t awaited = started_;
    if (!changed_.wait_until(lock, startedAt_ + deadline, [&] { return finished_ >= awaited; }))
        return false;
    return answered_;
}

void DatabaseProbe::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [&] { return stopping_ || started_ > finished_; });
        if (stopping_) return;
        lock.unlock();
        const bool answered = check();
        lock.lock();
        answered_ = answered;
        finished_ = started_;
        finishedAt_ = Clock::now();
        changed_.notify_all();
    }
}

bool DatabaseProbe::check() const {
    try {
        auto connection = connectReader(server_);
        if (!connection) return false;
        connection->setStatementTimeout(kStatementTimeout);
        return !connection->query("SELECT 1").rows.empty();
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace session
