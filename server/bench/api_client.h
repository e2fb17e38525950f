#pragma once
// The server's API as the browser calls it: one visit, its session cookie, JSON in and out, over
// one kept-alive connection. The answer is read as a browser reads it, in large reads, so that
// the figures are the server's and not the client's (a client reading 4 kB at a time adds some
// 2 ms to a 1 MB list).
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http/verb.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace bench {

class ApiClient {
  public:
    // `from`, when given, is the local address the connection starts from: the server limits
    // the connections of one address, so that many visits at once come from many addresses.
    ApiClient(const std::string& host, int port, const std::string& from = {});

    // Starts the visit's session and logs in; throws when the server refuses.
    void logIn(const std::string& user, const std::string& password);

    // The answer's body; throws unless the server answers 200.
    std::string get(const std::string& pathAndQuery);
    std::string post(const std::string& path, const nlohmann::json& body);
    // A long list's rows, as objects again from the fields the answer names once.
    nlohmann::json rows(const std::string& pathAndQuery);
    // Closes the kept-alive connection, as a browser does with one left idle; the next call
    // opens another.
    void hangUp() { socket_.reset(); }

  private:
    std::string call(boost::beast::http::verb verb, const std::string& target,
                     const std::string* body);
    void connect();

    std::string host_;
    boost::asio::io_context io_;
    boost::asio::ip::tcp::endpoint endpoint_;
    std::optional<boost::asio::ip::address> from_;
    std::optional<boost::asio::ip::tcp::socket> socket_;
    boost::beast::flat_buffer buffer_;
    std::string visit_ = "0123456789abcdef0123456789abcdef";
    std::string cookie_;
};

}  // namespace bench
