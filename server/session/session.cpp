#include "session/session.h"

#include <algorithm>
#include <vector>

namespace session {

Session::Session(std::string id, std::string clientAddress, std::filesystem::path cacheFolder,
                 ConnectionPool* pool, size_t documentsKept)
    : id_(std::move(id)),
      clientAddress_(std::move(clientAddress)),
      cacheFolder_(std::move(cacheFolder)),
      lastSeen_(Clock::now()),
      pool_(pool),
      documentsKept_(std::max<size_t>(documentsKept, 1)) {}

Session::~Session() {
    lease_.giveBack();
    std::error_code ignored;
    std::filesystem::remove_all(cacheFolder_, ignored);
}

void Session::keepLatestDocuments() {
    namespace fs = std::filesystem;
    std::error_code error;
    std::vector<std::pair<fs::file_time_type, fs::path>> files;
    for (const auto& entry : fs::directory_iterator(cacheFolder_, error))
        if (entry.is_regular_file(error)) files.emplace_back(entry.last_write_time(error), entry);
    if (files.size() <= documentsKept_) return;
    std::sort(files.begin(), files.end());  // oldest first
    for (size_t i = 0; i + documentsKept_ < files.size(); ++i) fs::remove(files[i].second, error);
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
