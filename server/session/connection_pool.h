#pragma once
// The server's database connections: a bounded pool that a call borrows one from for its work,
// instead of a connection held open by every logged-in session. With a connection per session,
// an office of a hundred clerks (or two servers) used up PostgreSQL's 100 connections, and the
// next login failed. A call that finds every connection lent waits for one to come back.
//
// Connections are kept by the settings they were opened with: a session borrows with the
// settings it logged in with, so a change in the settings file reaches the sessions that log in
// after it, as before.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "db/connection.h"

namespace session {

class ConnectionPool {
  public:
    using Opener = std::function<std::unique_ptr<db::Connection>(const db::ConnectionSettings&)>;

    // At most `size` connections open at once, lent or idle. A borrow waits up to `wait` for
    // one to come back before it fails.
    ConnectionPool(size_t size, Opener open, std::chrono::milliseconds wait);
    ~ConnectionPool();
    ConnectionPool(const ConnectionPool&) = delete;
    ConnectionPool& operator=(const ConnectionPool&) = delete;

    // A borrowed connection; given back when the lease ends.
    class Lease {
      public:
        Lease() = default;
        Lease(Lease&& other) noexcept;
        Lease& operator=(Lease&& other) noexcept;
        ~Lease() { giveBack(); }
        db::Connection& operator*() const { return *connection_; }
        db::Connection* operator->() const { return connection_.get(); }
        explicit operator bool() const { return connection_ != nullptr; }
        // The connection is of no more use (it failed in a way that may have broken it):
        // closed when the lease ends instead of lent again.
        void discard() { discarded_ = true; }
        void giveBack();

      private:
        friend class ConnectionPool;
        ConnectionPool* pool_ = nullptr;
        db::ConnectionSettings settings_;
        std::unique_ptr<db::Connection> connection_;
        bool discarded_ = false;
    };

    // An idle connection opened with these settings, else a new one while fewer than `size`
    // are open (an idle one of other settings is closed to make room); waits when all are
    // lent. Throws db::Error when none comes back in time or the engine refuses a new one.
    Lease borrow(const db::ConnectionSettings& settings);
    // The same without waiting: nullopt when every connection is lent, or none can be opened.
    std::optional<Lease> tryBorrow(const db::ConnectionSettings& settings);

    // The connections idle for `idleFor` or longer give back their engine's caches, once each:
    // 16 SQLite connections keep some 2 MB of pages apiece, which a quiet server need not hold.
    void releaseIdleMemory(std::chrono::milliseconds idleFor);

    size_t size() const { return size_; }
    size_t open() const;  // lent and idle
    size_t lent() const;

  private:
    struct Idle {
        db::ConnectionSettings settings;
        std::unique_ptr<db::Connection> connection;
        std::chrono::steady_clock::time_point since = std::chrono::steady_clock::now();
        bool released = false;
    };
    std::optional<Lease> take(const db::ConnectionSettings& settings,
                              std::unique_lock<std::mutex>& lock);
    void giveBack(const db::ConnectionSettings& settings,
                  std::unique_ptr<db::Connection> connection, bool discarded);

    const size_t size_;
    const Opener open_;
    const std::chrono::milliseconds wait_;
    mutable std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<Idle> idle_;  // most recently given back last
    size_t lent_ = 0;
    size_t opening_ = 0;  // being opened outside the lock, counted as open
};

bool operator==(const db::ConnectionSettings& a, const db::ConnectionSettings& b);

}  // namespace session
