#include "session/session_store.h"

#include <sodium.h>

#include <algorithm>
#include <vector>

namespace session {

std::string newSessionId() {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

SessionStore::SessionStore(std::chrono::milliseconds timeout, std::filesystem::path cacheRoot)
    : timeout_(timeout), cacheRoot_(std::move(cacheRoot)) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

SessionStore::~SessionStore() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    stopSignal_.notify_all();
    if (reaper_.joinable()) reaper_.join();
}

std::shared_ptr<Session> SessionStore::create(const std::string& clientAddress) {
    std::string id = newSessionId();
    auto session = std::make_shared<Session>(id, clientAddress, cacheRoot_ / id);
    std::lock_guard guard(mutex_);
    sessions_[id] = session;
    return session;
}

bool SessionStore::expired(const Session& session) const {
    return Session::Clock::now() - session.lastSeen() > timeout_;
}

std::shared_ptr<Session> SessionStore::find(const std::string& id) {
    std::shared_ptr<Session> doomed;  // freed outside the store's lock
    std::lock_guard guard(mutex_);
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return nullptr;
    if (!expired(*it->second)) return it->second;
    doomed = std::move(it->second);
    sessions_.erase(it);
    return nullptr;
}

void SessionStore::end(const std::string& id) {
    std::shared_ptr<Session> doomed;
    std::lock_guard guard(mutex_);
    if (auto it = sessions_.find(id); it != sessions_.end()) {
        doomed = std::move(it->second);
        sessions_.erase(it);
    }
}

std::string SessionStore::renew(const std::string& id) {
    std::lock_guard guard(mutex_);
    auto it = sessions_.find(id);
    if (it == sessions_.end()) throw std::logic_error("No session to renew");
    auto session = std::move(it->second);
    sessions_.erase(it);
    session->id_ = newSessionId();
    sessions_[session->id_] = session;
    return session->id_;
}

void SessionStore::endExpired() {
    std::vector<std::shared_ptr<Session>> doomed;
    std::lock_guard guard(mutex_);
    std::erase_if(sessions_, [&](auto& entry) {
        if (!expired(*entry.second)) return false;
        doomed.push_back(std::move(entry.second));
        return true;
    });
}

size_t SessionStore::size() const {
    std::lock_guard guard(mutex_);
    return sessions_.size();
}

void SessionStore::startReaper() {
    auto interval = std::clamp<std::chrono::milliseconds>(timeout_ / 4, std::chrono::seconds(1),
                                                          std::chrono::minutes(1));
    reaper_ = std::thread([this, interval] {
        std::unique_lock guard(mutex_);
        while (!stopSignal_.wait_for(guard, interval, [this] { return stopping_; })) {
            guard.unlock();
            endExpired();
            guard.lock();
        }
    });
}

}  // namespace session
