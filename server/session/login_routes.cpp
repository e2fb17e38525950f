#include "session/login.h"
#include "session/routes.h"

namespace session {
namespace {

std::string textField(const nlohmann::json& body, const char* name) {
    auto it = body.find(name);
    if (it == body.end() || it->is_null()) return {};
    if (!it->is_string()) throw std::invalid_argument(std::string("Invalid field ") + name);
    return it->get<std::string>();
}

}  // namespace

void addLoginRoutes(app::WebServer& web) {
    web.post("/api/login", app::Access::Visitor, [](app::Call& call) {
        // A session keeps its user until it ends; another user needs another session.
        if (call.session.loggedIn) throw std::logic_error("Already logged in");
        call.reply.data["loggedIn"] = false;
        logIn(call.session, call.server, textField(call.body, "username"),
              textField(call.body, "password"), call.reply);
        call.reply.data["loggedIn"] = true;
    });
    web.post("/api/login/cancel", app::Access::Visitor, [](app::Call& call) {
        call.reply.endSession = true;
    });
}

}  // namespace session
