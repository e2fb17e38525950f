#include "session/session.h"

namespace session {

Session::Session(std::string id, std::string clientAddress, std::filesystem::path cacheFolder,
                 ConnectionPool* pool)
    : id_(std::move(id)),
      clientAddress_(std::move(clientAddress)),
      cacheFolder_(std::move(cacheFolder)),
      lastSeen_(Clock::now()),
      pool_(pool) {}

Session::~Session() {
    lease_.giveBack();
    std::error_code ignored;
    std::filesystem::remove_all(cacheFolder_, ignored);
}

void Session::connectTo(const db::ConnectionSettings& settings) {
    disconnect();
    if (!pool_) throw db::Error("Not connected to the database");
    lease_ = pool_->borrow(settings);
    database_ = settings;
}

void Session::disconnect() {
    lease_.giveBack();
    database_.reset();
}

db::Connection& Session::database() {
    if (!database_ || !pool_) throw db::Error("Not connected to the database");
    if (!lease_) lease_ = pool_->borrow(*database_);
    return *lease_;
}

std::optional<ConnectionPool::Lease> Session::secondConnection() {
    if (!database_ || !pool_) return std::nullopt;
    return pool_->tryBorrow(*database_);
}

void Session::endCall(bool broken) {
    if (!lease_) return;
    if (broken) {
        lease_.discard();
    } else if (lease_->inTransaction()) {
        return;
    }
    lease_.giveBack();
}

}  // namespace session
