#include <memory>

#include "login/login.h"
#include "login/routes.h"

namespace login {

void addLoginRoutes(web::WebServer& web) {
    auto defences = std::make_shared<Defences>();
    web.post("/api/login", web::Access::Visitor, [defences](web::Call& call) {
        // A session keeps its user until it ends; another user needs another session.
        if (call.session.loggedIn) throw std::logic_error("Already logged in");
        call.reply.data["loggedIn"] = false;
        logIn(call.session, call.server, *defences,
              {call.text("username"), call.text("password"), call.peer}, call.reply);
        call.reply.data["loggedIn"] = true;
    });
    web.post("/api/login/cancel", web::Access::Visitor,
             [](web::Call& call) { call.reply.endSession = true; });
}

}  // namespace login
