#pragma once
// The server's API as the browser calls it: one visit, its session cookie, JSON in and out.
#include <httplib.h>

#include <nlohmann/json.hpp>
#include <string>

namespace bench {

class ApiClient {
  public:
    ApiClient(const std::string& host, int port);

    // Starts the visit's session and logs in; throws when the server refuses.
    void logIn(const std::string& user, const std::string& password);

    // The answer's body; throws unless the server answers 200.
    std::string get(const std::string& pathAndQuery);
    std::string post(const std::string& path, const nlohmann::json& body);
    // A long list's rows, as objects again from the fields the answer names once.
    nlohmann::json rows(const std::string& pathAndQuery);

  private:
    httplib::Headers headers() const;
    std::string checked(const httplib::Result& result, const std::string& path);

    httplib::Client client_;
    std::string visit_ = "0123456789abcdef0123456789abcdef";
    std::string cookie_;
};

}  // namespace bench
