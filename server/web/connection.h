#pragma once
// One client connection: reads a request (head within its deadline, then a body no larger than
// its route allows), has it answered, writes the answer, and only then reads the next one. So
// pipelined requests are answered one by one in order, and a connection never holds a thread
// while it waits for its client or for a handler.
#include <memory>
#include <optional>

#include "web/answer.h"
#include "web/beast.h"
#include "web/dispatcher.h"
#include "web/io_failures.h"
#include "web/limits.h"
#include "web/open_connections.h"
#include "web/request.h"

namespace web {

class Connection : public std::enable_shared_from_this<Connection> {
  public:
    using Work = net::executor_work_guard<net::io_context::executor_type>;

    Connection(tcp::socket socket, Dispatcher& dispatcher, const Limits& limits,
               IoFailures& failures, OpenConnections::Ticket ticket, std::string peer, Work work);
    void start();
    // From any thread: an idle connection closes now, a busy one after its answer.
    void stop();

  private:
    enum class Phase { Waiting, Reading, Busy };

    void waitForRequest();
    void readHead();
    void onHead(beast::error_code error);
    void readBody(uint64_t expected);
    void onBody(beast::error_code error);
    void answer(Answer answer, bool close);
    void onWritten(beast::error_code error, bool close);
    void refuse(beast::error_code error);
    void closeGently();
    void drain();

    beast::tcp_stream stream_;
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

}  // namespace web
