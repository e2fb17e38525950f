#include "session/connection_pool.h"

#include <tuple>

namespace session {

bool operator==(const db::ConnectionSettings& a, const db::ConnectionSettings& b) {
    auto fields = [](const db::ConnectionSettings& s) {
        return std::tie(s.engine, s.server, s.database, s.user, s.password, s.port, s.odbcDriver,
                        s.create);
    };
    return fields(a) == fields(b);
}

ConnectionPool::ConnectionPool(size_t size, Opener open, std::chrono::milliseconds wait)
    : size_(std::max<size_t>(size, 1)), open_(std::move(open)), wait_(wait) {}

ConnectionPool::~ConnectionPool() = default;

ConnectionPool::Lease::Lease(Lease&& other) noexcept
    : pool_(std::exchange(other.pool_, nullptr)),
      settings_(std::move(other.settings_)),
      connection_(std::move(other.connection_)),
      discarded_(other.discarded_) {}

ConnectionPool::Lease& ConnectionPool::Lease::operator=(Lease&& other) noexcept {
    if (this != &other) {
        giveBack();
        pool_ = std::exchange(other.pool_, nullptr);
        settings_ = std::move(other.settings_);
        connection_ = std::move(other.connection_);
        discarded_ = other.discarded_;
    }
    return *this;
}

void ConnectionPool::Lease::giveBack() {
    if (!pool_) return;
    std::exchange(pool_, nullptr)->giveBack(settings_, std::move(connection_), discarded_);
}

size_t ConnectionPool::open() const {
    std::lock_guard guard(mutex_);
    return lent_ + opening_ + idle_.size();
}

size_t ConnectionPool::lent() const {
    std::lock_guard guard(mutex_);
    return lent_;
}

// With the lock held: an idle connection of these settings, else room for a new one (opened
// here, with the lock let go meanwhile); nullopt when every connection is lent.
std::optional<ConnectionPool::Lease> ConnectionPool::take(const db::ConnectionSettings& settings,
                                                          std::unique_lock<std::mutex>& lock) {
    auto lent = [&](std::unique_ptr<db::Connection> connection) {
        Lease lease;
        lease.pool_ = this;
        lease.settings_ = settings;
        lease.connection_ = std::move(connection);
        ++lent_;
        return lease;
    };
    for (auto it = idle_.rbegin(); it != idle_.rend(); ++it) {
        if (!(it->settings == settings)) continue;
        auto connection = std::move(it->connection);
        idle_.erase(std::next(it).base());
        return lent(std::move(connection));
    }
    std::unique_ptr<db::Connection> evicted;  // closed outside the lock
    if (lent_ + opening_ + idle_.size() >= size_) {
        if (idle_.empty()) return std::nullopt;
        evicted = std::move(idle_.front().connection);
        idle_.erase(idle_.begin());
    }
    ++opening_;
    lock.unlock();
    evicted.reset();
    std::unique_ptr<db::Connection> connection;
    try {
        connection = open_(settings);
    } catch (...) {
        lock.lock();
        --opening_;
        returned_.notify_one();
        throw;
    }
    lock.lock();
    --opening_;
    return lent(std::move(connection));
}

ConnectionPool::Lease ConnectionPool::borrow(const db::ConnectionSettings& settings) {
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + wait_;
    for (;;) {
        if (auto lease = take(settings, lock)) return std::move(*lease);
        if (returned_.wait_until(lock, deadline) == std::cv_status::timeout &&
            lent_ + opening_ >= size_)
            throw db::Error("No database connection came free in time");
    }
}

std::optional<ConnectionPool::Lease> ConnectionPool::tryBorrow(
    const db::ConnectionSettings& settings) {
    std::unique_lock lock(mutex_);
    try {
        return take(settings, lock);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void ConnectionPool::releaseIdleMemory(std::chrono::milliseconds idleFor) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard guard(mutex_);
    for (Idle& idle : idle_) {
        if (idle.released || now - idle.since < idleFor) continue;
        idle.connection->releaseMemory();
        idle.released = true;
    }
}

void ConnectionPool::giveBack(const db::ConnectionSettings& settings,
                              std::unique_ptr<db::Connection> connection, bool discarded) {
    if (discarded) connection.reset();  // closed before the lock is taken
    {
        std::lock_guard guard(mutex_);
        --lent_;
        if (connection) idle_.push_back({settings, std::move(connection)});
    }
    returned_.notify_one();
}

}  // namespace session
