#include "web/listener.h"

#include "web/connection.h"

namespace web {

bool Listener::open(const tcp::endpoint& endpoint) {
    beast::error_code error;
    acceptor_.open(endpoint.protocol(), error);
    if (!error) acceptor_.set_option(net::socket_base::reuse_address(true), error);
    if (!error) acceptor_.bind(endpoint, error);
    if (!error) acceptor_.listen(net::socket_base::max_listen_connections, error);
    if (error) {
        acceptor_.close(error);
        return false;
    }
    return true;
}

void Listener::useTls(std::shared_ptr<net::ssl::context> context, bool keepPlain) {
    tls_ = std::move(context);
    keepPlain_ = keepPlain;
}

uint16_t Listener::port() const {
    beast::error_code error;
    return acceptor_.local_endpoint(error).port();
}

void Listener::start() {
    accept();
}

// On the acceptor's strand, where its accepts complete: never beside one of them.
void Listener::stop() {
    net::post(acceptor_.get_executor(), [self = shared_from_this()] {
        beast::error_code ignored;
        self->acceptor_.close(ignored);
        self->retry_.cancel();
        self->connections_.stopAll();
    });
}

void Listener::accept() {
    // Each connection on a strand of its own: its steps never overlap, whichever I/O thread
    // runs them.
    acceptor_.async_accept(net::make_strand(io_), [self = shared_from_this()](
                                                      beast::error_code error, tcp::socket socket) {
        self->onAccept(error, std::move(socket));
    });
}

void Listener::onAccept(beast::error_code error, tcp::socket socket) {
    if (error == net::error::operation_aborted || !acceptor_.is_open()) return;
    if (error) {
        // Out of descriptors, most likely: try again shortly instead of spinning.
        retry_.expires_after(std::chrono::milliseconds(100));
        retry_.async_wait([self = shared_from_this()](beast::error_code waited) {
            if (!waited) self->accept();
        });
        return;
    }
    beast::error_code ignored;
    std::string address = socket.remote_endpoint(ignored).address().to_string();
    if (auto ticket = connections_.admit(address, dispatcher_.proxies().trusts(address))) {
        socket.set_option(tcp::no_delay(true), ignored);
        if (tls_)
            sortOut(std::move(socket), std::move(*ticket), std::move(address));
        else
            connect(PlainStream(std::move(socket)), {}, std::move(*ticket), std::move(address));
    } else {
        socket.close(ignored);
    }
    accept();
}

// The wait for the first bytes is the idle wait of a connection: browsers open connections
// before they need them.
void Listener::sortOut(tcp::socket socket, OpenConnections::Ticket ticket, std::string address) {
    struct Arrival {
        PlainStream stream;
        beast::flat_buffer received;
        OpenConnections::Ticket ticket;
        std::string address;
    };
    auto arrival = std::make_shared<Arrival>(
        Arrival{PlainStream(std::move(socket)), {}, std::move(ticket), std::move(address)});
    arrival->stream.expires_after(limits_.idleTimeout);
    beast::async_detect_ssl(
        arrival->stream, arrival->received,
        [self = shared_from_this(), arrival](beast::error_code error, bool tls) {
            if (error) return self->failures_.fail(error, "wait");
            if (tls)
                self->connect(TlsStream(std::move(arrival->stream), *self->tls_),
                              std::move(arrival->received), std::move(arrival->ticket),
                              std::move(arrival->address));
            else if (self->keepPlain_)
                self->connect(std::move(arrival->stream), std::move(arrival->received),
                              std::move(arrival->ticket), std::move(arrival->address));
            // Otherwise the plain connection closes as the arrival is dropped.
        });
}

template <class Stream>
void Listener::connect(Stream stream, beast::flat_buffer received, OpenConnections::Ticket ticket,
                       std::string address) {
    std::make_shared<StreamConnection<Stream>>(std::move(stream), std::move(received), dispatcher_,
                                               limits_, failures_, std::move(ticket),
                                               std::move(address), net::make_work_guard(io_))
        ->start();
}

}  // namespace web
