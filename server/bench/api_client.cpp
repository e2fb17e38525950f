#include "bench/api_client.h"

#include <stdexcept>

namespace bench {

ApiClient::ApiClient(const std::string& host, int port) : client_(host, port) {
    client_.set_keep_alive(true);
    // As browsers do: a POST's body, written after its head, must not wait for the server's
    // delayed acknowledgement of the head (some 40 ms).
    client_.set_tcp_nodelay(true);
    client_.set_read_timeout(std::chrono::seconds(120));
}

httplib::Headers ApiClient::headers() const {
    httplib::Headers h{{"X-Visit", visit_}};
    if (!cookie_.empty()) h.emplace("Cookie", cookie_);
    return h;
}

std::string ApiClient::checked(const httplib::Result& result, const std::string& path) {
    if (!result) throw std::runtime_error(path + ": no answer (" + to_string(result.error()) + ")");
    if (result->status != 200)
        throw std::runtime_error(path + ": status " + std::to_string(result->status) + " " +
                                 result->body.substr(0, 200));
    if (result->has_header("Set-Cookie")) {
        std::string cookie = result->get_header_value("Set-Cookie");
        cookie_ = cookie.substr(0, cookie.find(';'));
    }
    return result->body;
}

void ApiClient::logIn(const std::string& user, const std::string& password) {
    post("/api/session", nlohmann::json::object());
    auto answer =
        nlohmann::json::parse(post("/api/login", {{"username", user}, {"password", password}}));
    if (!answer.value("loggedIn", false))
        throw std::runtime_error("login refused for " + user + ": " + answer.dump());
}

std::string ApiClient::get(const std::string& pathAndQuery) {
    return checked(client_.Get(pathAndQuery, headers()), pathAndQuery);
}

std::string ApiClient::post(const std::string& path, const nlohmann::json& body) {
    return checked(client_.Post(path, headers(), body.dump(), "application/json"), path);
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
