#include "web/routes.h"

#include <stdexcept>

namespace web {

Route Route::json(http::verb method, std::string path, Access access, Handler handler,
                  const Limits& limits) {
    Route route;
    route.method = method;
    route.path = std::move(path);
    route.access = access;
    route.maxBodyBytes = limits.maxJsonBytes;
    route.maxJsonDepth = limits.maxJsonDepth;
    route.handler = std::move(handler);
    return route;
}

Route Route::upload(std::string path, Access access, Handler handler, size_t maxFileBytes,
                    const Limits& limits) {
    Route route = json(http::verb::post, std::move(path), access, std::move(handler), limits);
    route.kind = RouteKind::Upload;
    route.maxBodyBytes = maxFileBytes + limits.uploadOverheadBytes;
    route.maxFileBytes = maxFileBytes;
    return route;
}

// Progress calls read only the session's own progress slot: any session may.
Route Route::progressOf(std::string path, ProgressHandler handler, const Limits& limits) {
    Route route = json(http::verb::get, std::move(path), Access::Visitor, nullptr, limits);
    route.kind = RouteKind::Progress;
    route.progress = std::move(handler);
    return route;
}

Route Route::session(std::string path, RouteKind kind, const Limits& limits) {
    Route route = json(http::verb::post, std::move(path), Access::Visitor, nullptr, limits);
    route.kind = kind;
    return route;
}

Route Route::health(std::string path, const Limits& limits) {
    Route route = json(http::verb::get, std::move(path), Access::Anyone, nullptr, limits);
    route.kind = RouteKind::Health;
    return route;
}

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
    if (it == routes_.end()) {
        // One segment below a route whose path ends in '/': that route, the segment its field.
        const size_t slash = path.rfind('/');
        if (slash != std::string::npos && slash + 1 < path.size())
            it = routes_.find(path.substr(0, slash + 1));
        if (it == routes_.end()) return std::nullopt;
    }
    Found found;
    for (const auto& route : it->second) {
        if (route.method == method) found.route = &route;
        if (!found.allowed.empty()) found.allowed += ", ";
        found.allowed += std::string(http::to_string(route.method));
    }
    return found;
}

std::vector<const Route*> RouteTable::all() const {
    std::vector<const Route*> all;
    for (const auto& [path, routes] : routes_)
        for (const auto& route : routes) all.push_back(&route);
    return all;
}

}  // namespace web
