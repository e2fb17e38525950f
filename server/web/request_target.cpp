#include "web/request_target.h"

namespace web {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::string> percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size()) return std::nullopt;
            int high = hexValue(text[i + 1]), low = hexValue(text[i + 2]);
            if (high < 0 || low < 0) return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += plusIsSpace && c == '+' ? ' ' : c;
        }
    }
    return out;
}

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7f;
}

bool hasDotDotSegment(std::string_view path) {
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        if (path.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::optional<Target> parseTarget(std::string_view target) {
    if (target.empty() || target.front() != '/') return std::nullopt;
    for (unsigned char c : target)
        if (isControl(c) || c == ' ') return std::nullopt;
    size_t question = target.find('?');
    auto path = percentDecode(target.substr(0, question), false);
    if (!path) return std::nullopt;
    for (unsigned char c : *path)
        if (isControl(c)) return std::nullopt;
    // A backslash is a separator to some file systems and proxies; no path of ours has one.
    if (path->find('\\') != std::string::npos || hasDotDotSegment(*path)) return std::nullopt;
    std::string query(question == std::string_view::npos ? "" : target.substr(question + 1));
    if (!parseQuery(query)) return std::nullopt;
    return Target{std::move(*path), std::move(query)};
}

std::optional<QueryPairs> parseQuery(std::string_view query) {
    QueryPairs pairs;
    size_t start = 0;
    while (start < query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        std::string_view item = query.substr(start, end - start);
        start = end + 1;
        if (item.empty()) continue;
        size_t equals = item.find('=');
        auto name = percentDecode(item.substr(0, equals), true);
        auto value = percentDecode(
            equals == std::string_view::npos ? std::string_view() : item.substr(equals + 1), true);
        if (!name || !value) return std::nullopt;
        pairs.emplace_back(std::move(*name), std::move(*value));
    }
    return pairs;
}

}  // namespace web
