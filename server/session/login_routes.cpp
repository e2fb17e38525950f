#include "session/login.h"
#include "session/routes.h"

namespace session {

void addLoginRoutes(app::WebServer& web) {
    web.post("/api/login", app::Access::Visitor, [](app::Call& call) {
        // A session keeps its user until it ends; another user needs another session.
        if (call.session.loggedIn) throw std::logic_error("Already logged in");
        call.reply.data["loggedIn"] = false;
        logIn(call.session, call.server, call.text("username"), call.text("password"), call.reply);
        call.reply.data["loggedIn"] = true;
    });
    web.post("/api/login/cancel", app::Access::Visitor, [](app::Call& call) {
        call.reply.endSession = true;
    });
}

}  // namespace session
