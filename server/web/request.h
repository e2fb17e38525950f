#pragma once
// One request as the web layer passes it around once its head (and body) are read.
#include <string>
#include <string_view>

#include "web/beast.h"

namespace web {

struct Route;

struct Request {
    http::request<http::string_body> message;
    std::string path;              // decoded
    std::string query;             // as sent
    std::string peer;              // the client's address (web/client_address.h)
    bool forwarded = false;        // it names a client of its own in a proxy header
    bool secure = false;           // came over TLS
    const Route* route = nullptr;  // null for a client file

    bool isHead() const { return message.method() == http::verb::head; }
    std::string header(std::string_view name) const {
        auto it = message.find(name);
        return it == message.end() ? std::string() : std::string(it->value());
    }
    std::string header(http::field name) const {
        auto it = message.find(name);
        return it == message.end() ? std::string() : std::string(it->value());
    }
    // The value of one cookie of the Cookie header; empty when it is not there.
    std::string cookie(std::string_view name) const;
};

}  // namespace web
