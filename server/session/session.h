#pragma once
// One browser visit: its user, the database it logged in to and its screens' state. Requests of
// one session run one at a time (the web server queues them and holds `lock` around each
// handler), so nothing below needs its own locking, except the progress slot. A call borrows a
// connection to the session's database from the server's pool when it first needs one and gives
// it back when it ends.
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "db/connection.h"
#include "session/connection_pool.h"

namespace web {
class SessionCalls;
}

namespace session {

// The one user code that may change the item catalogue.
inline constexpr const char* kCatalogueAdministrator = "83527";

struct SessionFields {
    std::string UserName;
    std::string UserCode;
    std::string GroupData;
    std::string ServerName;

    // Exact comparison: the login already removed trailing blanks from the code.
    bool isCatalogueAdministrator() const { return UserCode == kCatalogueAdministrator; }
};

// How far the session's long call (a bulk copy) has got. The long call writes it; the session's
// progress calls read it while the long call runs, so it is the one thread-safe part.
class Progress {
  public:
    struct State {
        bool running = false;
        int percent = 0;
        std::string step;
        long done = 0, total = 0;  // units of the work (payslips, pages) where it counts them
    };
    void set(int percent, std::string step = {}) {
        std::lock_guard guard(mutex_);
        state_ = {true, clamped(percent), std::move(step)};
    }
    // The percentage and the counts change together: a reader never sees one without the other.
    void count(long done, long total) {
        std::lock_guard guard(mutex_);
        state_ = {
            true, clamped(total > 0 ? static_cast<int>(done * 100 / total) : 0), {}, done, total};
    }
    void finish() {
        std::lock_guard guard(mutex_);
        state_.running = false;
    }
    State read() const {
        std::lock_guard guard(mutex_);
        return state_;
    }

  private:
    static int clamped(int percent) { return percent < 0 ? 0 : percent > 100 ? 100 : percent; }

    mutable std::mutex mutex_;
    State state_;
};

class Session {
  public:
    using Clock = std::chrono::steady_clock;

    // Without a pool the session connects to nothing (tests of the web core alone).
    Session(std::string id, std::string clientAddress, std::filesystem::path cacheFolder,
            ConnectionPool* pool = nullptr, size_t documentsKept = 10);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Changes only through SessionStore::renew.
    const std::string& id() const { return id_; }
    // The browser's address as the server saw it when the session began.
    const std::string& clientAddress() const { return clientAddress_; }
    // Where this session's generated files live; removed with the session.
    const std::filesystem::path& cacheFolder() const { return cacheFolder_; }
    // A document has been written to the cache folder: only the latest `documentsKept` files
    // stay, so that a clerk printing all day does not fill the disk.
    void keepLatestDocuments();

    SessionFields fields;
    bool loggedIn = false;
    bool settingsTabShown = false;
    // A picture chosen for a personnel record still being edited: written by the record's save.
    std::optional<db::Bytes> pendingPicture;
    // Whether the connection's database keeps the change history (its table is there); found
    // when the connection opens. Without it every change is still made, only not recorded.
    bool historyAvailable = false;
    // Whether it has the closed months and the rows kept by deletes (see probeClosingBooks).
    bool booksAvailable = false;

    // From now on the session's calls use this database; a connection is borrowed at once, so
    // that a database that cannot be reached fails here (db::Error).
    void connectTo(const db::ConnectionSettings& settings);
    // The session's database is forgotten and its connection given back.
    void disconnect();
    bool connected() const { return database_.has_value(); }
    // The connection of the call under way, borrowed on first use; throws db::Error when the
    // session is not connected or no connection comes free in time.
    db::Connection& database();
    // A second connection to the session's database for the call to read beside its own, when
    // one is free at once; nothing otherwise. Given back when the returned lease ends.
    std::optional<ConnectionPool::Lease> secondConnection();
    // The call has ended: its connection goes back to the pool, unless a transaction is still
    // open on it (one that spans calls keeps it until it ends). `broken`: the call failed in a
    // way that may have left the connection unusable, so it is closed instead.
    void endCall(bool broken = false);

    std::mutex lock;
    Progress progress;
    // The web server's queue of this session's calls and the answers it remembers.
    std::shared_ptr<web::SessionCalls> calls;

    void touch() { lastSeen_ = Clock::now(); }
    Clock::time_point lastSeen() const { return lastSeen_; }

  private:
    friend class SessionStore;
    std::string id_;
    std::string clientAddress_;
    std::filesystem::path cacheFolder_;
    std::atomic<Clock::time_point> lastSeen_;
    ConnectionPool* pool_;
    size_t documentsKept_;
    std::optional<db::ConnectionSettings> database_;
    ConnectionPool::Lease lease_;
};

}  // namespace session
