#pragma once
// All live sessions, keyed by their random id. Sessions idle for longer than the timeout end.
// Visits that have not logged in (visitors) end after a shorter timeout, and their number is
// capped: page loads alone cannot fill the server's memory, and logged-in users never make way.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/server_settings.h"
#include "session/connection_pool.h"
#include "session/session.h"

namespace session {

class SessionStore {
  public:
    // The session timeout and the visitor limits of `settings`.
    SessionStore(const app::ServerSettings& settings, std::filesystem::path cacheRoot);
    // The given session timeout and the visitor limits of the default settings.
    SessionStore(std::chrono::milliseconds timeout, std::filesystem::path cacheRoot);
    ~SessionStore();

    // A new visitor's session; past the cap, the least recently seen visitor that is not in the
    // middle of a request ends to make room.
    std::shared_ptr<Session> create(const std::string& clientAddress);
    // The live session with this id, or nullptr when it is unknown or has timed out.
    std::shared_ptr<Session> find(const std::string& id);
    void end(const std::string& id);
    // Gives a live session a new id (at login, so that an id seen before it is worthless) and
    // returns it; the old id finds nothing afterwards. The web layer renews exactly when a login
    // succeeds, so from here on the session counts as logged in: the long timeout, no cap.
    std::string renew(const std::string& id);
    void endExpired();
    size_t size() const;
    size_t visitors() const;

    // Starts a background thread that ends idle sessions; stopped by the destructor.
    void startReaper();

    // The database connections the sessions' calls borrow.
    ConnectionPool& connections() { return pool_; }

  private:
    struct Entry {
        std::shared_ptr<Session> session;
        bool loggedIn = false;
    };
    using Map = std::map<std::string, Entry>;
    using Doomed = std::vector<std::shared_ptr<Session>>;  // freed outside the store's lock

    bool expired(const Entry& entry) const;
    Map::iterator erase(Map::iterator it, Doomed& doomed);
    void makeRoomForVisitor(Doomed& doomed);

    std::chrono::milliseconds timeout_;
    std::chrono::milliseconds visitorTimeout_;
    size_t maxVisitors_;
    std::filesystem::path cacheRoot_;
    size_t documentsKept_;
    ConnectionPool pool_;  // outlives the sessions, which give their connections back to it
    mutable std::mutex mutex_;
    Map sessions_;
    size_t visitors_ = 0;

    std::thread reaper_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
};

// 128 random bits as 32 lower-case hex digits.
std::string newSessionId();

}  // namespace session
