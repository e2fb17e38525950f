#pragma once
// The target of a request line, taken apart and checked before anything looks at it.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace web {

struct Target {
    std::string path;   // percent-decoded
    std::string query;  // as sent, without the '?'
};

// Refuses (nullopt) anything but an absolute path: bad escapes, control bytes or NUL (raw or
// escaped) and ".." segments, so that no later step can be tricked by them.
std::optional<Target> parseTarget(std::string_view target);

using QueryPairs = std::vector<std::pair<std::string, std::string>>;
// "a=1&b=x+y&b=%E0%B8%81" as decoded pairs in order ('+' is a space); nullopt for a bad escape.
std::optional<QueryPairs> parseQuery(std::string_view query);

}  // namespace web
