#pragma once
// One client connection: reads a request (head within its deadline, then a body no larger than
// its route allows), has it answered, writes the answer, and only then reads the next one. So
// pipelined requests are answered one by one in order, and a connection never holds a thread
// while it waits for its client or for a handler. The steps are the same over plain TCP and over
// TLS; only how the connection begins (a handshake) and ends (a close notice) differ.
#include <memory>
#include <optional>

#include "web/answer.h"
#include "web/beast.h"
#include "web/dispatcher.h"
#include "web/io_failures.h"
#include "web/limits.h"
#include "web/open_connections.h"
#include "web/request.h"
#include "web/tls.h"

namespace web {

// A connection as the book of open connections sees it, whatever its stream.
class Connection : public std::enable_shared_from_this<Connection> {
  public:
    virtual ~Connection() = default;
    virtual void start() = 0;
    // From any thread: an idle connection closes now, a busy one after its answer.
    virtual void stop() = 0;
};

using PlainStream = beast::tcp_stream;
using TlsStream = net::ssl::stream<beast::tcp_stream>;

template <class Stream>
class StreamConnection final : public Connection {
  public:
    using Work = net::executor_work_guard<net::io_context::executor_type>;

    // `received`: what the client sent before the connection was made (the bytes that told a
    // TLS client from a plain one).
    StreamConnection(Stream stream, beast::flat_buffer received, Dispatcher& dispatcher,
                     const Limits& limits, IoFailures& failures, OpenConnections::Ticket ticket,
                     std::string peer, Work work);
    void start() override;
    void stop() override;

  private:
    static constexpr bool kTls = std::is_same_v<Stream, TlsStream>;
    enum class Phase { Waiting, Reading, Busy };

    std::shared_ptr<StreamConnection> self() {
        return std::static_pointer_cast<StreamConnection>(shared_from_this());
    }
    beast::tcp_stream& tcp() { return beast::get_lowest_layer(stream_); }

    void waitForRequest();
    void readHead();
    void onHead(beast::error_code error);
    void readBody(uint64_t expected);
    void onBody(beast::error_code error);
    void answer(Answer answer, bool close);
    void onWritten(beast::error_code error, bool close);
    void refuse(beast::error_code error);
    void closeGently();
    void lingerAndClose();
    void drain();

    Stream stream_;
    beast::flat_buffer buffer_;
    Dispatcher& dispatcher_;
    const Limits& limits_;
    IoFailures& failures_;
    OpenConnections::Ticket ticket_;
    std::string peer_;
    Work work_;  // keeps the I/O threads running while a worker prepares our answer

    std::optional<http::request_parser<http::string_body>> parser_;
    Request request_;
    std::optional<Answer> out_;
    Phase phase_ = Phase::Waiting;
    bool stopping_ = false;
    bool keepAlive_ = true;
    bool head_ = false;
    unsigned version_ = 11;
};

extern template class StreamConnection<PlainStream>;
extern template class StreamConnection<TlsStream>;

}  // namespace web
