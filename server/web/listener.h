#pragma once
// Accepts connections on the server's port and hands each to a Connection, unless its client
// (or the server) already holds as many as it may: then it is closed at once. With TLS, the
// first bytes a client sends tell a TLS client from a plain one: a plain one is kept only when
// its requests are to be redirected to HTTPS.
#include <memory>
#include <string>

#include "web/beast.h"
#include "web/dispatcher.h"
#include "web/io_failures.h"
#include "web/limits.h"
#include "web/open_connections.h"
#include "web/tls.h"

namespace web {

class Listener : public std::enable_shared_from_this<Listener> {
  public:
    Listener(net::io_context& io, Dispatcher& dispatcher, const Limits& limits,
             OpenConnections& connections, IoFailures& failures)
        : io_(io),
          acceptor_(net::make_strand(io)),
          retry_(acceptor_.get_executor()),
          dispatcher_(dispatcher),
          limits_(limits),
          connections_(connections),
          failures_(failures) {}

    // Address reuse (a restart need not wait for old sockets) but no port sharing: a second
    // server on a port in use fails here.
    bool open(const tcp::endpoint& endpoint);
    // Before start: HTTPS with this context; plain HTTP connections are kept (for the
    // dispatcher's redirect) or closed.
    void useTls(std::shared_ptr<net::ssl::context> context, bool keepPlain);
    uint16_t port() const;
    void start();
    void stop();  // from any thread

  private:
    void accept();
    void onAccept(beast::error_code error, tcp::socket socket);
    void sortOut(tcp::socket socket, OpenConnections::Ticket ticket, std::string address);
    template <class Stream>
    void connect(Stream stream, beast::flat_buffer received, OpenConnections::Ticket ticket,
                 std::string address);

    net::io_context& io_;
    tcp::acceptor acceptor_;
    net::steady_timer retry_;
    Dispatcher& dispatcher_;
    const Limits& limits_;
    OpenConnections& connections_;
    IoFailures& failures_;
    std::shared_ptr<net::ssl::context> tls_;
    bool keepPlain_ = false;
};

}  // namespace web
