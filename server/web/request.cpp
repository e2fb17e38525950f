#include "web/request.h"

namespace web {

std::string Request::cookie(std::string_view name) const {
    // Several Cookie headers are allowed (HTTP/2 proxies split them); look in each.
    auto [first, last] = message.equal_range(http::field::cookie);
    for (auto it = first; it != last; ++it) {
        std::string_view header = it->value();
        size_t pos = 0;
        while (pos < header.size()) {
            size_t end = header.find(';', pos);
            if (end == std::string_view::npos) end = header.size();
            std::string_view pair = header.substr(pos, end - pos);
            pos = end + 1;
            while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
            size_t equals = pair.find('=');
            if (equals != std::string_view::npos && pair.substr(0, equals) == name)
                return std::string(pair.substr(equals + 1));
        }
    }
    return {};
}

}  // namespace web
