#include "web/routes.h"

#include <stdexcept>

namespace web {

void RouteTable::add(Route route) {
    if (!route.path.starts_with("/api/"))
        throw std::logic_error("API paths begin /api/: " + route.path);
    auto& same = routes_[route.path];
    for (const auto& existing : same)
        if (existing.method == route.method)
            throw std::logic_error("Route added twice: " + route.path);
    same.push_back(std::move(route));
}

std::optional<RouteTable::Found> RouteTable::find(const std::string& path,
                                                  http::verb method) const {
    auto it = routes_.find(path);
    if (it == routes_.end()) return std::nullopt;
    Found found;
    for (const auto& route : it->second) {
        if (route.method == method) found.route = &route;
        if (!found.allowed.empty()) found.allowed += ", ";
        found.allowed += std::string(http::to_string(route.method));
    }
    return found;
}

}  // namespace web
