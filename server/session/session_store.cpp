#include "session/session_store.h"

#include <sodium.h>

#include <algorithm>

#include "session/connect.h"

namespace session {

std::string newSessionId() {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

namespace {

app::ServerSettings withTimeout(std::chrono::milliseconds timeout) {
    app::ServerSettings settings;
    settings.sessionTimeout = timeout;
    return settings;
}

}  // namespace

SessionStore::SessionStore(const app::ServerSettings& settings, std::filesystem::path cacheRoot)
    : timeout_(settings.sessionTimeout),
      visitorTimeout_(std::min(settings.visitorTimeout, settings.sessionTimeout)),
      maxVisitors_(std::max<size_t>(settings.maxVisitors, 1)),
      cacheRoot_(std::move(cacheRoot)),
      documentsKept_(settings.documentsKept),
      pool_(
          settings.databaseConnections,
          [settings](const db::ConnectionSettings& to) { return openConnection(to, settings); },
          settings.connectionWait) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
}

SessionStore::SessionStore(std::chrono::milliseconds timeout, std::filesystem::path cacheRoot)
    : SessionStore(withTimeout(timeout), std::move(cacheRoot)) {}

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
    auto session =
        std::make_shared<Session>(id, clientAddress, cacheRoot_ / id, &pool_, documentsKept_);
    Doomed doomed;
    std::lock_guard guard(mutex_);
    if (visitors_ >= maxVisitors_) makeRoomForVisitor(doomed);
    sessions_[id] = {session, false};
    ++visitors_;
    return session;
}

bool SessionStore::expired(const Entry& entry) const {
    auto timeout = entry.loggedIn ? timeout_ : visitorTimeout_;
    return Session::Clock::now() - entry.session->lastSeen() > timeout;
}

SessionStore::Map::iterator SessionStore::erase(Map::iterator it, Doomed& doomed) {
    if (!it->second.loggedIn) --visitors_;
    doomed.push_back(std::move(it->second.session));
    return sessions_.erase(it);
}

// Expired sessions go first; failing that, the least recently seen visitor. A visitor in the
// middle of a request (its lock taken) is passed over: its login may be about to succeed.
void SessionStore::makeRoomForVisitor(Doomed& doomed) {
    for (auto it = sessions_.begin(); it != sessions_.end();)
        it = expired(it->second) ? erase(it, doomed) : std::next(it);
    if (visitors_ < maxVisitors_) return;
    auto oldest = sessions_.end();
    for (auto it = sessions_.begin(); it != sessions_.end(); ++it) {
        if (it->second.loggedIn) continue;
        if (oldest != sessions_.end() &&
            oldest->second.session->lastSeen() <= it->second.session->lastSeen())
            continue;
        std::unique_lock busy(it->second.session->lock, std::try_to_lock);
        if (busy) oldest = it;
    }
    if (oldest != sessions_.end()) erase(oldest, doomed);
}

std::shared_ptr<Session> SessionStore::find(const std::string& id) {
    Doomed doomed;
    std::lock_guard guard(mutex_);
    auto it = sessions_.find(id);
    if (it == sessions_.end()) return nullptr;
    if (!expired(it->second)) return it->second.session;
    erase(it, doomed);
    return nullptr;
}

void SessionStore::end(const std::string& id) {
    Doomed doomed;
    std::lock_guard guard(mutex_);
    if (auto it = sessions_.find(id); it != sessions_.end()) erase(it, doomed);
}

std::string SessionStore::renew(const std::string& id) {
    std::lock_guard guard(mutex_);
    auto it = sessions_.find(id);
    if (it == sessions_.end()) throw std::logic_error("No session to renew");
    Entry entry = std::move(it->second);
    sessions_.erase(it);
    if (!entry.loggedIn) --visitors_;
    entry.loggedIn = true;
    entry.session->id_ = newSessionId();
    std::string newId = entry.session->id_;
    sessions_[newId] = std::move(entry);
    return newId;
}

void SessionStore::endExpired() {
    Doomed doomed;
    std::lock_guard guard(mutex_);
    for (auto it = sessions_.begin(); it != sessions_.end();)
        it = expired(it->second) ? erase(it, doomed) : std::next(it);
}

size_t SessionStore::size() const {
    std::lock_guard guard(mutex_);
    return sessions_.size();
}

size_t SessionStore::visitors() const {
    std::lock_guard guard(mutex_);
    return visitors_;
}

// Every few seconds: sessions past their time end, and connections idle for ten seconds give
// back their caches, so that a server that falls quiet is small again within a minute.
void SessionStore::startReaper() {
    auto interval = std::clamp<std::chrono::milliseconds>(
        visitorTimeout_ / 4, std::chrono::seconds(1), std::chrono::seconds(10));
    reaper_ = std::thread([this, interval] {
        std::unique_lock guard(mutex_);
        while (!stopSignal_.wait_for(guard, interval, [this] { return stopping_; })) {
            guard.unlock();
            endExpired();
            pool_.releaseIdleMemory(std::chrono::seconds(10));
            guard.lock();
        }
    });
}

}  // namespace session
