#pragma once
// All live sessions, keyed by their random id. Sessions idle for longer than the timeout end.
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "session/session.h"

namespace session {

class SessionStore {
public:
    SessionStore(std::chrono::milliseconds timeout, std::filesystem::path cacheRoot);
    ~SessionStore();

    std::shared_ptr<Session> create(const std::string& clientAddress);
    // The live session with this id, or nullptr when it is unknown or has timed out.
    std::shared_ptr<Session> find(const std::string& id);
    void end(const std::string& id);
    // Gives a live session a new id (at login, so that an id seen before it is worthless) and
    // returns it; the old id finds nothing afterwards.
    std::string renew(const std::string& id);
    void endExpired();
    size_t size() const;

    // Starts a background thread that ends idle sessions; stopped by the destructor.
    void startReaper();

private:
    bool expired(const Session& session) const;

    std::chrono::milliseconds timeout_;
    std::filesystem::path cacheRoot_;
    mutable std::mutex mutex_;
    std::map<std::string, std::shared_ptr<Session>> sessions_;

    std::thread reaper_;
    std::condition_variable stopSignal_;
    bool stopping_ = false;
};

// 128 random bits as 32 lower-case hex digits.
std::string newSessionId();

}  // namespace session
