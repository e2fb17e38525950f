#include "bench/api_client.h"

#include <boost/asio/connect.hpp>
#include <boost/beast/http.hpp>
#include <stdexcept>

namespace bench {

namespace http = boost::beast::http;

ApiClient::ApiClient(const std::string& host, int port, const std::string& from) : host_(host) {
    boost::asio::ip::tcp::resolver resolver(io_);
    endpoint_ = *resolver.resolve(host, std::to_string(port)).begin();
    if (!from.empty()) from_ = boost::asio::ip::make_address(from);
}

// As browsers do: a POST's body must not wait for the server's delayed acknowledgement.
void ApiClient::connect() {
    socket_.emplace(io_);
    if (from_) {
        socket_->open(endpoint_.protocol());
        socket_->bind({*from_, 0});
    }
    socket_->connect(endpoint_);
    socket_->set_option(boost::asio::ip::tcp::no_delay(true));
    buffer_.clear();
}

std::string ApiClient::call(http::verb verb, const std::string& target, const std::string* body) {
    if (!socket_) connect();
    http::request<http::string_body> request{verb, target, 11};
    request.set(http::field::host, host_);
    request.set("X-Visit", visit_);
    if (!cookie_.empty()) request.set(http::field::cookie, cookie_);
    if (body) {
        request.set(http::field::content_type, "application/json");
        request.body() = *body;
    }
    request.prepare_payload();
    http::response_parser<http::string_body> parser;
    parser.body_limit(boost::none);
    try {
        http::write(*socket_, request);
        http::read(*socket_, buffer_, parser);
    } catch (const std::exception& error) {
        socket_.reset();
        throw std::runtime_error(target + ": no answer (" + error.what() + ")");
    }
    auto response = parser.release();
    if (!response.keep_alive()) socket_.reset();
    if (response.result_int() != 200)
        throw std::runtime_error(target + ": status " + std::to_string(response.result_int()) +
                                 " " + response.body().substr(0, 200));
    if (auto cookie = response.find(http::field::set_cookie); cookie != response.end()) {
        std::string text(cookie->value());
        cookie_ = text.substr(0, text.find(';'));
    }
    return std::move(response.body());
}

void ApiClient::logIn(const std::string& user, const std::string& password) {
    post("/api/session", nlohmann::json::object());
    auto answer =
        nlohmann::json::parse(post("/api/login", {{"username", user}, {"password", password}}));
    if (!answer.value("loggedIn", false))
        throw std::runtime_error("login refused for " + user + ": " + answer.dump());
}

std::string ApiClient::get(const std::string& pathAndQuery) {
    return call(http::verb::get, pathAndQuery, nullptr);
}

std::string ApiClient::post(const std::string& path, const nlohmann::json& body) {
    const std::string text = body.dump();
    return call(http::verb::post, path, &text);
}

nlohmann::json ApiClient::rows(const std::string& pathAndQuery) {
    const nlohmann::json answer = nlohmann::json::parse(get(pathAndQuery));
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& values : answer["rows"]) {
        nlohmann::json& row = rows.emplace_back(nlohmann::json::object());
        for (size_t i = 0; i < answer["fields"].size(); ++i)
            row[answer["fields"][i].get<std::string>()] = values.at(i);
    }
    return rows;
}

}  // namespace bench
