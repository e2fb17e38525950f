#include "web/connection.h"

#include "web/http_date.h"

namespace web {
namespace {

constexpr size_t kFirstRead = 4096;
constexpr auto kLinger = std::chrono::seconds(2);

bool isParseError(const beast::error_code& error) {
    return error.category() == http::make_error_code(http::error::bad_target).category();
}

// What every answer carries.
template <class Message>
void finish(Message& message, unsigned version, bool keepAlive, bool head) {
    message.version(version);
    message.keep_alive(keepAlive);
    message.set(http::field::date, httpDate(std::time(nullptr)));
    message.set("X-Content-Type-Options", "nosniff");
    message.set("X-Frame-Options", "SAMEORIGIN");
    message.set("Referrer-Policy", "same-origin");
    // A HEAD answer keeps the length a GET would have had, without the body.
    if constexpr (std::is_same_v<Message, StringAnswer>)
        if (head) message.body().clear();
}

uint64_t bodyBytes(const Answer& answer) {
    return std::visit([](const auto& a) { return a.payload_size().value_or(0); }, answer);
}

}  // namespace

template <class Stream>
StreamConnection<Stream>::StreamConnection(Stream stream, beast::flat_buffer received,
                                           Dispatcher& dispatcher, const Limits& limits,
                                           IoFailures& failures, OpenConnections::Ticket ticket,
                                           std::string peer, Work work)
    : stream_(std::move(stream)),
      buffer_(std::move(received)),
      dispatcher_(dispatcher),
      limits_(limits),
      failures_(failures),
      ticket_(std::move(ticket)),
      peer_(std::move(peer)),
      work_(std::move(work)) {}

template <class Stream>
void StreamConnection<Stream>::start() {
    ticket_.track(weak_from_this());
    net::dispatch(stream_.get_executor(), [self = self()] {
        if constexpr (!kTls) {
            self->waitForRequest();
        } else {
            // The handshake gets the time a request head gets; it begins with the bytes already
            // read.
            self->tcp().expires_after(self->limits_.headTimeout);
            self->stream_.async_handshake(net::ssl::stream_base::server, self->buffer_.data(),
                                          [self](beast::error_code error, size_t used) {
                                              if (error)
                                                  return self->failures_.fail(error, "handshake");
                                              self->buffer_.consume(used);
                                              self->waitForRequest();
                                          });
        }
    });
}

template <class Stream>
void StreamConnection<Stream>::stop() {
    net::post(stream_.get_executor(), [self = self()] {
        self->stopping_ = true;
        if (self->phase_ != Phase::Busy) self->tcp().cancel();
    });
}

// The idle wait ends with the first byte of the next request; its head deadline starts there.
template <class Stream>
void StreamConnection<Stream>::waitForRequest() {
    phase_ = Phase::Waiting;
    if (stopping_) return closeGently();
    if (buffer_.size() > 0) return readHead();  // pipelined: already here
    tcp().expires_after(limits_.idleTimeout);
    stream_.async_read_some(buffer_.prepare(kFirstRead),
                            [self = self()](beast::error_code error, size_t read) {
                                // Idle too long, gone, or stopped.
                                if (error) return self->failures_.fail(error, "wait");
                                self->buffer_.commit(read);
                                self->readHead();
                            });
}

template <class Stream>
void StreamConnection<Stream>::readHead() {
    phase_ = Phase::Reading;
    head_ = false;
    parser_.emplace();
    parser_->header_limit(static_cast<uint32_t>(limits_.maxHeadBytes));
    parser_->body_limit(boost::none);  // the route decides, once the head is known
    tcp().expires_after(limits_.headTimeout);
    http::async_read_header(
        stream_, buffer_, *parser_,
        [self = self()](beast::error_code error, size_t) { self->onHead(error); });
}

template <class Stream>
void StreamConnection<Stream>::onHead(beast::error_code error) {
    if (error) return refuse(error);
    const auto& head = parser_->get();
    version_ = head.version();
    keepAlive_ = head.keep_alive();
    head_ = head.method() == http::verb::head;
    request_ = Request{};
    request_.peer = peer_;
    request_.secure = kTls;
    request_.message.base() = head.base();

    auto admission = dispatcher_.admit(request_);
    const auto declared = parser_->content_length();
    const bool bodyFollows = declared ? *declared > 0 : parser_->chunked();
    if (admission.refusal) return answer(std::move(*admission.refusal), bodyFollows);
    // Refused from the declared length, before a byte of the body is read.
    if (declared && *declared > admission.maxBodyBytes)
        return answer(dispatcher_.tooLarge(request_), true);
    parser_->body_limit(admission.maxBodyBytes);  // chunked bodies are checked as they come
    if (parser_->is_done()) return onBody({});

    const uint64_t expected = declared.value_or(admission.maxBodyBytes);
    if (beast::iequals(head[http::field::expect], "100-continue")) {
        static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
        tcp().expires_after(limits_.headTimeout);
        return net::async_write(stream_, net::buffer(kContinue),
                                [self = self(), expected](beast::error_code error, size_t) {
                                    if (error) return self->failures_.fail(error, "continue");
                                    self->readBody(expected);
                                });
    }
    readBody(expected);
}

template <class Stream>
void StreamConnection<Stream>::readBody(uint64_t expected) {
    tcp().expires_after(limits_.transferTime(expected));
    http::async_read(stream_, buffer_, *parser_,
                     [self = self()](beast::error_code error, size_t) { self->onBody(error); });
}

template <class Stream>
void StreamConnection<Stream>::onBody(beast::error_code error) {
    if (error == http::error::body_limit) return answer(dispatcher_.tooLarge(request_), true);
    if (error) return refuse(error);
    request_.message.body() = std::move(parser_->get().body());
    parser_.reset();
    phase_ = Phase::Busy;
    tcp().expires_never();  // a handler takes as long as it takes
    dispatcher_.dispatch(std::move(request_), [self = self()](Answer answer) {
        net::post(self->stream_.get_executor(), [self, answer = std::move(answer)]() mutable {
            self->answer(std::move(answer), false);
        });
    });
}

// A head or body that could not be read: a malformed one is answered, anything else (timeout,
// the client gone, a stop) just ends the connection.
template <class Stream>
void StreamConnection<Stream>::refuse(beast::error_code error) {
    if (error == http::error::header_limit)
        return answer(
            textAnswer(http::status::request_header_fields_too_large, "Request header too large"),
            true);
    if (isParseError(error) && error != http::error::end_of_stream &&
        error != http::error::partial_message)
        return answer(textAnswer(http::status::bad_request, "Bad request"), true);
    failures_.fail(error, "read");
}

template <class Stream>
void StreamConnection<Stream>::answer(Answer answer, bool close) {
    phase_ = Phase::Busy;
    close = close || stopping_ || !keepAlive_;
    out_ = std::move(answer);
    std::visit([&](auto& message) { finish(message, version_, !close, head_); }, *out_);
    tcp().expires_after(limits_.transferTime(bodyBytes(*out_)));
    std::visit(
        [&](auto& message) {
            http::async_write(stream_, message,
                              [self = self(), close](beast::error_code error, size_t) {
                                  self->onWritten(error, close);
                              });
        },
        *out_);
}

template <class Stream>
void StreamConnection<Stream>::onWritten(beast::error_code error, bool close) {
    out_.reset();
    if (error) return failures_.fail(error, "write");
    if (close) return closeGently();
    waitForRequest();
}

// Our side is done. Over TLS the client is told so first (a close notice). What the client
// still sends (the rest of a refused body) is read and dropped for a moment, so that closing does
// not reset the connection before the client has read the answer.
template <class Stream>
void StreamConnection<Stream>::closeGently() {
    tcp().expires_after(kLinger);
    if constexpr (kTls)
        stream_.async_shutdown([self = self()](beast::error_code) { self->lingerAndClose(); });
    else
        lingerAndClose();
}

template <class Stream>
void StreamConnection<Stream>::lingerAndClose() {
    beast::error_code ignored;
    tcp().socket().shutdown(tcp::socket::shutdown_send, ignored);
    tcp().expires_after(kLinger);
    drain();
}

// Below TLS, whatever comes is dropped unread.
template <class Stream>
void StreamConnection<Stream>::drain() {
    buffer_.clear();
    tcp().async_read_some(buffer_.prepare(kFirstRead),
                          [self = self()](beast::error_code error, size_t) {
                              if (!error) self->drain();
                          });
}

template class StreamConnection<PlainStream>;
template class StreamConnection<TlsStream>;

}  // namespace web
