#pragma once
// The API's routes: what each path and method leads to, and how its request is read.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "web/access.h"
#include "web/beast.h"
#include "web/call.h"
#include "web/limits.h"

namespace web {

enum class RouteKind {
    Json,          // fields from the JSON body (POST) or the query (GET); a JSON answer
    Upload,        // multipart/form-data with one file
    Download,      // answers with call.download when the handler set one
    Progress,      // bypasses the session's queue; reads only the progress slot
    SessionStart,  // the web core's own: no session needed yet
    SessionEnd,
    Health,  // for monitors: no visit, no session
};

inline constexpr const char* kFileTooLarge = "File is bigger than maximum allowed size";

struct Route {
    http::verb method = http::verb::get;
    // A path that ends in '/' also answers one more path segment, which the handler reads as
    // the field "name" (e.g. /api/documents/pdf/<name>); no field of a query or body has that
    // name there.
    std::string path;
    RouteKind kind = RouteKind::Json;
    Access access = Access::LoggedIn;
    size_t maxBodyBytes = 0;
    size_t maxJsonDepth = 0;  // of a JSON body
    size_t maxFileBytes = 0;  // of an upload's file
    Handler handler;
    ProgressHandler progress;
    // A long job (a bulk copy): while one job call of a session is accepted and not yet
    // answered, another is refused at once with a warning box of this text instead of waiting.
    std::optional<std::string> busyText;

    static Route json(http::verb method, std::string path, Access access, Handler handler,
                      const Limits& limits);
    static Route upload(std::string path, Access access, Handler handler, size_t maxFileBytes,
                        const Limits& limits);
    static Route progressOf(std::string path, ProgressHandler handler, const Limits& limits);
    static Route session(std::string path, RouteKind kind, const Limits& limits);
    static Route health(std::string path, const Limits& limits);
};

class RouteTable {
  public:
    void add(Route route);

    struct Found {
        const Route* route = nullptr;  // null: no route of this method
        std::string allowed;           // the methods the path has, for 405's Allow
    };
    // nullopt when no route has this path.
    std::optional<Found> find(const std::string& path, http::verb method) const;
    // Every route, by path.
    std::vector<const Route*> all() const;

  private:
    std::map<std::string, std::vector<Route>> routes_;
};

}  // namespace web
