#pragma once
// The connections the server holds open: capped in all and per client address, so that one
// client (or a crowd of idle ones) cannot take them all, and stopped together at shutdown.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace web {

class Connection;

class OpenConnections {
  public:
    OpenConnections(size_t maxTotal, size_t maxPerClient)
        : maxTotal_(maxTotal), maxPerClient_(maxPerClient) {}

    // Held by a connection for its life.
    class Ticket {
      public:
        Ticket(Ticket&& other) noexcept
            : book_(std::exchange(other.book_, nullptr)),
              id_(other.id_),
              address_(std::move(other.address_)) {}
        Ticket& operator=(Ticket&&) = delete;
        ~Ticket();
        // Lets stopAll() reach the connection.
        void track(std::weak_ptr<Connection> connection);

      private:
        friend class OpenConnections;
        Ticket(OpenConnections* book, uint64_t id, std::string address)
            : book_(book), id_(id), address_(std::move(address)) {}
        OpenConnections* book_;
        uint64_t id_;
        std::string address_;
    };

    // nullopt when the client, or the server, already holds as many as it may. A trusted proxy
    // (`carriesClients`) holds the connections of many clients and has only the server's cap.
    std::optional<Ticket> admit(const std::string& address, bool carriesClients = false);
    void stopAll();
    size_t size() const;

  private:
    void release(uint64_t id, const std::string& address);

    const size_t maxTotal_;
    const size_t maxPerClient_;
    mutable std::mutex mutex_;
    uint64_t nextId_ = 0;
    std::unordered_map<std::string, size_t> perClient_;
    std::unordered_map<uint64_t, std::weak_ptr<Connection>> connections_;
};

}  // namespace web
