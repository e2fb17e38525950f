#include "web/web_server.h"

#include <algorithm>
#include <cctype>

#include <sys/socket.h>

namespace web {
namespace {

const char* kJson = "application/json; charset=utf-8";

void sendJson(httplib::Response& response, int status, const nlohmann::json& body) {
    response.status = status;
    response.set_header("Cache-Control", "no-store");
    response.set_content(body.dump(), kJson);
}

void sendError(httplib::Response& response, int status, const std::string& text) {
    Reply reply;
    reply.box(BoxKind::Error, text);
    reply.failed = true;
    sendJson(response, status, reply.toJson());
}

std::string sessionCookie(const std::string& visit) { return "sid_" + visit; }

}  // namespace

std::string Call::text(const char* name) const {
    auto it = body.find(name);
    if (it == body.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::invalid_argument(std::string("Invalid field ") + name);
    return it->get<std::string>();
}

bool isValidVisit(const std::string& visit) {
    return visit.size() == 32 && std::all_of(visit.begin(), visit.end(), [](unsigned char c) {
               return std::isdigit(c) || (c >= 'a' && c <= 'f');
           });
}

std::string cookieValue(const httplib::Request& request, const std::string& name) {
    const std::string header = request.get_header_value("Cookie");
    size_t pos = 0;
    while (pos < header.size()) {
        size_t end = header.find(';', pos);
        if (end == std::string::npos) end = header.size();
        std::string pair = header.substr(pos, end - pos);
        pair.erase(0, pair.find_first_not_of(' '));
        if (size_t eq = pair.find('='); eq != std::string::npos && pair.substr(0, eq) == name)
            return pair.substr(eq + 1);
        pos = end + 1;
    }
    return {};
}

bool isLoopback(const std::string& address) {
    return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

WebServer::WebServer(const app::ServerModule& server, session::SessionStore& sessions)
    : server_(server), sessions_(sessions) {
    const auto& settings = server_.settings();
    http_.new_task_queue = [threads = settings.workerThreads] {
        return new httplib::ThreadPool(threads);
    };
    http_.set_payload_max_length(settings.maxBodyBytes);
    // Address reuse but not port sharing: a second server on the same port must fail to start
    // rather than silently take half of the first one's requests (and none of its sessions).
    http_.set_socket_options([](int socket) {
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    http_.set_default_headers({{"X-Content-Type-Options", "nosniff"},
                               {"X-Frame-Options", "SAMEORIGIN"},
                               {"Referrer-Policy", "same-origin"}});
    if (!http_.set_mount_point("/", server_.webFolder().string(), {{"Cache-Control", "no-cache"}}))
        server_.log().write("No client files in " + server_.webFolder().string());
    http_.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        if (request.path.starts_with("/api/") && response.body.empty())
            sendError(response, response.status, "Not found: " + request.path);
    });
    addSessionRoutes();
}

std::shared_ptr<session::Session> WebServer::sessionOf(const httplib::Request& request) {
    std::string id = cookieValue(request, sessionCookie(request.get_header_value("X-Visit")));
    return id.empty() ? nullptr : sessions_.find(id);
}

httplib::Server::Handler WebServer::wrap(Access access, Handler handler) {
    return [this, access, handler](const httplib::Request& request, httplib::Response& response) {
        if (!isValidVisit(request.get_header_value("X-Visit")))
            return sendError(response, 403, "Forbidden");
        auto session = sessionOf(request);
        if (!session)
            return sendJson(response, 401,
                            {{"error", "session"},
                             {"message", server_.settings().invalidSessionMessage}});
        std::lock_guard serialized(session->lock);
        session->touch();
        if (access == Access::LoggedIn && !session->loggedIn)
            return sendError(response, 403, "Forbidden");

        nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
        if (request.body.empty()) body = nlohmann::json::object();
        if (!body.is_object()) return sendError(response, 400, "Invalid request body");

        Reply reply;
        Call call{*session, server_, request, body, reply, request.remote_addr};
        try {
            handler(call);
        } catch (const Refused&) {
            reply.failed = true;
        } catch (const std::exception& error) {
            reply.box(BoxKind::Error, error.what());
            reply.failed = true;
        }
        session->touch();
        if (reply.renewSession) setSessionCookie(request, response, sessions_.renew(session->id()));
        if (reply.endSession) endSession(request, response, *session);
        sendJson(response, 200, reply.toJson());
    };
}

void WebServer::post(const std::string& path, Access access, Handler handler) {
    http_.Post(path, wrap(access, std::move(handler)));
}

void WebServer::get(const std::string& path, Access access, Handler handler) {
    http_.Get(path, wrap(access, std::move(handler)));
}

// Starting a session needs no session yet; ending one needs no answer.
void WebServer::addSessionRoutes() {
    http_.Post("/api/session", [this](const httplib::Request& request, httplib::Response& response) {
        std::string visit = request.get_header_value("X-Visit");
        if (!isValidVisit(visit)) return sendError(response, 403, "Forbidden");
        if (auto previous = sessionOf(request)) sessions_.end(previous->id());
        auto session = sessions_.create(request.remote_addr);
        setSessionCookie(request, response, session->id());
        const auto& settings = server_.settings();
        sendJson(response, 200,
                 {{"title", settings.sessionTitle},
                  {"serverTitle", settings.title},
                  {"invalidSessionMessage", settings.invalidSessionMessage}});
    });
    http_.Post("/api/session/end",
               [this](const httplib::Request& request, httplib::Response& response) {
                   if (!isValidVisit(request.get_header_value("X-Visit")))
                       return sendError(response, 403, "Forbidden");
                   if (auto session = sessionOf(request)) endSession(request, response, *session);
                   sendJson(response, 200, nlohmann::json::object());
               });
}

void WebServer::setSessionCookie(const httplib::Request& request, httplib::Response& response,
                                 const std::string& id) {
    response.set_header("Set-Cookie", sessionCookie(request.get_header_value("X-Visit")) + "=" +
                                          id + "; Path=/; HttpOnly; SameSite=Strict");
}

void WebServer::endSession(const httplib::Request& request, httplib::Response& response,
                           session::Session& session) {
    sessions_.end(session.id());
    response.set_header("Set-Cookie", sessionCookie(request.get_header_value("X-Visit")) +
                                          "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0");
}

bool WebServer::listen() { return http_.listen("0.0.0.0", server_.settings().port); }

}  // namespace web
