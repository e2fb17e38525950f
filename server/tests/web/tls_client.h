#pragma once
// An HTTPS client for the tests, over Boost.Beast and OpenSSL: one TLS connection to a loopback
// port, requests one after another on it. It may offer only older protocol versions, with every
// old cipher allowed, to see the server refuse them.
#include <openssl/ssl.h>

#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <cctype>
#include <map>
#include <string>

#include "web/raw_http.h"

namespace test {

class TlsClient {
  public:
    // Connects and shakes hands; throws boost::system::system_error when that fails. `newest`:
    // the newest protocol version offered (TLS1_1_VERSION, ...), 0 for what OpenSSL offers.
    explicit TlsClient(int port, int newest = 0)
        : context_(boost::asio::ssl::context::tls_client), stream_(io_, context_) {
        SSL_CTX* native = context_.native_handle();
        if (newest) {
            SSL_CTX_set_security_level(native, 0);
            SSL_CTX_set_min_proto_version(native, 0);
            SSL_CTX_set_max_proto_version(native, newest);
            SSL_CTX_set_cipher_list(native, "ALL:@SECLEVEL=0");
            SSL_set_security_level(stream_.native_handle(), 0);
            SSL_set_min_proto_version(stream_.native_handle(), 0);
            SSL_set_max_proto_version(stream_.native_handle(), newest);
            SSL_set_cipher_list(stream_.native_handle(), "ALL:@SECLEVEL=0");
        }
        stream_.set_verify_mode(boost::asio::ssl::verify_none);  // a certificate of the test's
        boost::asio::ip::tcp::endpoint server(boost::asio::ip::make_address("127.0.0.1"),
                                              static_cast<unsigned short>(port));
        stream_.next_layer().connect(server);
        stream_.handshake(boost::asio::ssl::stream_base::client);
    }
    ~TlsClient() {
        boost::system::error_code ignored;
        stream_.next_layer().close(ignored);
    }

    // The protocol agreed on, e.g. "TLSv1.3".
    std::string protocol() { return SSL_get_version(stream_.native_handle()); }

    RawAnswer send(boost::beast::http::verb method, const std::string& target,
                   const std::map<std::string, std::string>& headers = {},
                   const std::string& body = {}) {
        namespace http = boost::beast::http;
        http::request<http::string_body> request(method, target, 11);
        request.set(http::field::host, "127.0.0.1");
        for (const auto& [name, value] : headers) request.set(name, value);
        if (method == http::verb::post) {
            request.set(http::field::content_type, "application/json");
            request.body() = body.empty() ? "{}" : body;
        }
        request.prepare_payload();
        http::write(stream_, request);
        http::response<http::string_body> response;
        http::read(stream_, buffer_, response);
        RawAnswer answer;
        answer.status = response.result_int();
        for (const auto& field : response)
            answer.headers[lower(std::string(field.name_string()))] = std::string(field.value());
        answer.body = std::move(response.body());
        return answer;
    }

  private:
    static std::string lower(std::string text) {
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    }

    boost::asio::io_context io_;
    boost::asio::ssl::context context_;
    boost::asio::ssl::stream<boost::asio::ip::tcp::socket> stream_;
    boost::beast::flat_buffer buffer_;
};

}  // namespace test
