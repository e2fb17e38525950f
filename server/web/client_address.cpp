#include "web/client_address.h"

#include <optional>

#include "db/text.h"

namespace web {
namespace {

using boost::asio::ip::address;

// An IPv4 client through an IPv6 socket is the IPv4 address.
address plain(address ip) {
    if (ip.is_v6() && ip.to_v6().is_v4_mapped())
        return boost::asio::ip::make_address_v4(boost::asio::ip::v4_mapped, ip.to_v6());
    return ip;
}

std::optional<address> parsed(std::string_view text) {
    boost::system::error_code error;
    auto ip = boost::asio::ip::make_address(std::string(text), error);
    if (error) return std::nullopt;
    return plain(ip);
}

// One node of a Forwarded "for=" or of X-Forwarded-For: "192.0.2.1", "192.0.2.1:8080",
// "\"[2001:db8::1]:443\"", "2001:db8::1".
std::optional<address> nodeAddress(std::string_view node) {
    node = db::trimmed(node);
    if (node.size() >= 2 && node.front() == '"' && node.back() == '"')
        node = node.substr(1, node.size() - 2);
    if (!node.empty() && node.front() == '[') {
        const size_t close = node.find(']');
        if (close == std::string_view::npos) return std::nullopt;
        return parsed(node.substr(1, close - 1));
    }
    // Only IPv4 carries a port after a single colon.
    if (node.find(':') == node.rfind(':') && node.find('.') != std::string_view::npos)
        node = node.substr(0, node.find(':'));
    return parsed(node);
}

std::vector<std::string_view> splitOn(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    for (size_t start = 0;;) {
        const size_t end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) return parts;
        start = end + 1;
    }
}

// Every header line of that name, in order, as one list.
std::vector<std::string> headerLines(const http::fields& head, std::string_view name) {
    std::vector<std::string> lines;
    for (auto range = head.equal_range(name); range.first != range.second; ++range.first)
        lines.emplace_back(range.first->value());
    return lines;
}

// The chain's nodes, client first; nullopt where one is not an address.
std::optional<std::vector<address>> chainOf(const http::fields& head) {
    std::vector<address> chain;
    auto forwardedFor = headerLines(head, "X-Forwarded-For");
    const bool classic = !forwardedFor.empty();
    for (const std::string& line : classic ? forwardedFor : headerLines(head, "Forwarded")) {
        for (std::string_view element : splitOn(line, ',')) {
            std::optional<std::string_view> node = element;
            if (!classic) {
                node.reset();
                for (std::string_view pair : splitOn(element, ';')) {
                    pair = db::trimmed(pair);
                    if (pair.size() > 4 && db::equalsIgnoreCase(pair.substr(0, 4), "for="))
                        node = pair.substr(4);
                }
                if (!node) continue;  // an element about something else (by=, proto=)
            }
            auto ip = nodeAddress(*node);
            if (!ip) return std::nullopt;
            chain.push_back(*ip);
        }
    }
    return chain;
}

}  // namespace

TrustedProxies::TrustedProxies(const std::vector<std::string>& addresses) {
    for (const std::string& text : addresses)
        if (auto ip = parsed(text)) addresses_.push_back(*ip);
}

bool TrustedProxies::trusts(std::string_view text) const {
    auto ip = parsed(text);
    return ip && trusts(*ip);
}

bool TrustedProxies::trusts(const address& ip) const {
    for (const address& trusted : addresses_)
        if (trusted == ip) return true;
    return false;
}

ClientAddress clientAddressOf(const std::string& peer, const http::fields& head,
                              const TrustedProxies& proxies) {
    const bool forwarded = head.count("X-Forwarded-For") > 0 || head.count("Forwarded") > 0;
    if (!forwarded || !proxies.trusts(peer)) return {peer, forwarded};
    const bool https = beast::iequals(head["X-Forwarded-Proto"], "https");
    const auto chain = chainOf(head);
    if (!chain || chain->empty()) return {peer, true, https};
    // Each proxy appends the address it was reached from: the right-most that is not one of
    // ours is the client; what stands left of it is the client's own to write.
    for (auto node = chain->rbegin(); node != chain->rend(); ++node)
        if (!proxies.trusts(*node)) return {node->to_string(), true, https};
    return {chain->front().to_string(), true, https};
}

}  // namespace web
