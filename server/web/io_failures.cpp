#include "web/io_failures.h"

namespace web {
namespace {

bool isClosed(const beast::error_code& error) {
    return error == net::error::eof || error == net::error::connection_reset ||
           error == net::error::broken_pipe || error == net::error::operation_aborted ||
           error == http::error::end_of_stream || error == http::error::partial_message;
}

}  // namespace

void IoFailures::fail(const beast::error_code& error, const char* what) {
    if (error == beast::error::timeout)
        ++timeouts_;
    else if (isClosed(error))
        ++closed_;
    else
        ++other_;
    if (debugLog_) log_.write(std::string("Connection ") + what + ": " + error.message());
}

IoFailures::Counts IoFailures::counts() const {
    return {timeouts_.load(), closed_.load(), other_.load()};
}

}  // namespace web
