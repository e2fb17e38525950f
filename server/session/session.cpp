#include "session/session.h"

namespace session {

Session::Session(std::string id, std::string clientAddress, std::filesystem::path cacheFolder)
    : id_(std::move(id)),
      clientAddress_(std::move(clientAddress)),
      cacheFolder_(std::move(cacheFolder)),
      lastSeen_(Clock::now()) {}

Session::~Session() {
    std::error_code ignored;
    std::filesystem::remove_all(cacheFolder_, ignored);
}

db::Connection& Session::database() {
    if (!connection) throw db::Error("Not connected to the database");
    return *connection;
}

}  // namespace session
