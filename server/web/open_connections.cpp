#include "web/open_connections.h"

#include <utility>
#include <vector>

#include "web/connection.h"

namespace web {

OpenConnections::Ticket::~Ticket() {
    if (book_) book_->release(id_, address_);
}

void OpenConnections::Ticket::track(std::weak_ptr<Connection> connection) {
    std::lock_guard guard(book_->mutex_);
    book_->connections_[id_] = std::move(connection);
}

std::optional<OpenConnections::Ticket> OpenConnections::admit(const std::string& address,
                                                              bool carriesClients) {
    std::lock_guard guard(mutex_);
    auto& mine = perClient_[address];
    if (connections_.size() >= maxTotal_ || (mine >= maxPerClient_ && !carriesClients)) {
        if (mine == 0) perClient_.erase(address);
        return std::nullopt;
    }
    ++mine;
    connections_.emplace(nextId_, std::weak_ptr<Connection>());
    return Ticket(this, nextId_++, address);
}

void OpenConnections::release(uint64_t id, const std::string& address) {
    std::lock_guard guard(mutex_);
    connections_.erase(id);
    if (auto it = perClient_.find(address); it != perClient_.end() && --it->second == 0)
        perClient_.erase(it);
}

void OpenConnections::stopAll() {
    std::vector<std::shared_ptr<Connection>> open;
    {
        std::lock_guard guard(mutex_);
        for (auto& [id, weak] : connections_)
            if (auto connection = weak.lock()) open.push_back(std::move(connection));
    }
    // Outside the lock: a connection released here may end and give its ticket back.
    for (auto& connection : open) connection->stop();
}

size_t OpenConnections::size() const {
    std::lock_guard guard(mutex_);
    return connections_.size();
}

}  // namespace web
