#pragma once
// A bare TCP client for what an HTTP library will not do: pipelined requests, NUL bytes in a
// path, heads sent a byte at a time, hundreds of connections from chosen loopback addresses.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace test {

struct RawAnswer {
    int status = 0;
    std::map<std::string, std::string> headers;  // names in lower case
    std::string body;

    std::string header(const std::string& name) const {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

class RawConnection {
  public:
    using Clock = std::chrono::steady_clock;

    // From any 127.x.y.z address, so that tests can play many clients.
    explicit RawConnection(int port, const char* from = "127.0.0.1") {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd_ < 0) throw std::runtime_error("socket");
        sockaddr_in source{};
        source.sin_family = AF_INET;
        ::inet_pton(AF_INET, from, &source.sin_addr);
        sockaddr_in server{};
        server.sin_family = AF_INET;
        server.sin_port = htons(static_cast<uint16_t>(port));
        ::inet_pton(AF_INET, "127.0.0.1", &server.sin_addr);
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
            ::connect(fd_, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0) {
            ::close(fd_);
            throw std::runtime_error("cannot connect from " + std::string(from));
        }
    }
    ~RawConnection() { ::close(fd_); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool send(std::string_view bytes) {
        while (!bytes.empty()) {
            ssize_t sent = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent <= 0) return false;
            bytes.remove_prefix(static_cast<size_t>(sent));
        }
        return true;
    }

    // The next answer; nullopt when the connection closed first or `wait` passed. An answer to
    // HEAD, 304 or 1xx has no body whatever its Content-Length says.
    std::optional<RawAnswer> readAnswer(std::chrono::milliseconds wait = std::chrono::seconds(10),
                                        bool toHead = false) {
        const auto deadline = Clock::now() + wait;
        size_t headEnd;
        while ((headEnd = received_.find("\r\n\r\n")) == std::string::npos)
            if (!receive(deadline)) return std::nullopt;
        RawAnswer answer;
        std::string_view head(received_.data(), headEnd);
        answer.status = std::stoi(std::string(head.substr(9, 3)));
        size_t lineStart = head.find("\r\n");
        while (lineStart != std::string_view::npos && lineStart < head.size()) {
            size_t lineEnd = head.find("\r\n", lineStart + 2);
            std::string_view line = head.substr(lineStart + 2, lineEnd == std::string_view::npos
                                                                   ? std::string_view::npos
                                                                   : lineEnd - lineStart - 2);
            size_t colon = line.find(':');
            std::string name(line.substr(0, colon));
            for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            std::string value(line.substr(colon + 1));
            value.erase(0, value.find_first_not_of(' '));
            answer.headers[name] = value;
            lineStart = lineEnd;
        }
        received_.erase(0, headEnd + 4);
        size_t length = 0;
        bool bodiless = toHead || answer.status == 304 || answer.status / 100 == 1;
        if (!bodiless && answer.headers.count("content-length"))
            length = std::stoul(answer.headers["content-length"]);
        while (received_.size() < length)
            if (!receive(deadline)) return std::nullopt;
        answer.body = received_.substr(0, length);
        received_.erase(0, length);
        return answer;
    }

    // Reads and counts everything until the server closes; nullopt when it is still open at
    // the deadline.
    std::optional<size_t> bytesUntilClosed(std::chrono::milliseconds wait) {
        const auto deadline = Clock::now() + wait;
        size_t total = received_.size();
        received_.clear();
        for (;;) {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now())
                    .count());
            if (left <= 0) return std::nullopt;
            pollfd ready{fd_, POLLIN, 0};
            if (::poll(&ready, 1, left) <= 0) continue;
            char buffer[65536];
            ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
            if (got <= 0) return total;
            total += static_cast<size_t>(got);
        }
    }

  private:
    bool receive(Clock::time_point deadline) {
        int left = static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0) return false;
        pollfd ready{fd_, POLLIN, 0};
        if (::poll(&ready, 1, left) <= 0) return false;
        char buffer[65536];
        ssize_t got = ::recv(fd_, buffer, sizeof buffer, 0);
        if (got <= 0) return false;
        received_.append(buffer, static_cast<size_t>(got));
        return true;
    }

    int fd_ = -1;
    std::string received_;
};

// A request in full, as text: method, target, extra header lines ("Name: value\r\n" each), body.
inline std::string rawRequest(std::string_view method, std::string_view target,
                              std::string_view headers = {}, std::string_view body = {}) {
    std::string text = std::string(method) + " " + std::string(target) + " HTTP/1.1\r\nHost: x\r\n";
    text += headers;
    if (!body.empty() || method == "POST")
        text += "Content-Length: " + std::to_string(body.size()) + "\r\n";
    text += "\r\n";
    text += body;
    return text;
}

}  // namespace test
