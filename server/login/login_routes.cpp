#include "login/login.h"
#include "login/routes.h"

namespace login {

void addLoginRoutes(web::WebServer& web) {
    web.post("/api/login", web::Access::Visitor, [](web::Call& call) {
        // A session keeps its user until it ends; another user needs another session.
        if (call.session.loggedIn) throw std::logic_error("Already logged in");
        call.reply.data["loggedIn"] = false;
        logIn(call.session, call.server, call.text("username"), call.text("password"), call.reply);
        call.reply.data["loggedIn"] = true;
    });
    web.post("/api/login/cancel", web::Access::Visitor, [](web::Call& call) {
        call.reply.endSession = true;
    });
}

}  // namespace login
