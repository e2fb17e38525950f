#pragma once
// The HTTP side: static client files and the JSON API under /api. Every API call names its
// browser visit in the X-Visit header (which also guards against cross-site requests); the
// session id itself travels only in the HttpOnly cookie "sid_<visit>".
#include <functional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "web/reply.h"
#include "app/server_module.h"
#include "session/session_store.h"

namespace web {

struct Call {
    session::Session& session;
    const app::ServerModule& server;
    const httplib::Request& request;
    const nlohmann::json& body;
    Reply& reply;
    std::string peer;  // the address this request came from (the session's may differ)

    // A text field of the body: empty when absent or null; a field of another kind is an error.
    std::string text(const char* name) const;
};

enum class Access { Visitor, LoggedIn };

class WebServer {
public:
    using Handler = std::function<void(Call&)>;

    WebServer(const app::ServerModule& server, session::SessionStore& sessions);

    void post(const std::string& path, Access access, Handler handler);
    void get(const std::string& path, Access access, Handler handler);

    bool listen();  // blocks until stop()
    void stop() { http_.stop(); }
    // For tests: bind a free loopback port, then serve on it until stop().
    int bindAnyLoopbackPort() { return http_.bind_to_any_port("127.0.0.1"); }
    bool serveBound() { return http_.listen_after_bind(); }
    bool running() const { return http_.is_running(); }

private:
    void addSessionRoutes();
    httplib::Server::Handler wrap(Access access, Handler handler);
    std::shared_ptr<session::Session> sessionOf(const httplib::Request& request);
    void endSession(const httplib::Request& request, httplib::Response& response,
                    session::Session& session);
    void setSessionCookie(const httplib::Request& request, httplib::Response& response,
                          const std::string& id);

    const app::ServerModule& server_;
    session::SessionStore& sessions_;
    httplib::Server http_;
};

// Helpers shared by the routes and their tests.
bool isValidVisit(const std::string& visit);
std::string cookieValue(const httplib::Request& request, const std::string& name);
bool isLoopback(const std::string& address);

}  // namespace web
