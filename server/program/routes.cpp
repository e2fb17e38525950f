#include "program/routes.h"

#include "login/routes.h"
#include "workspace/routes.h"

namespace program {

void addAllRoutes(web::WebServer& web) {
    login::addLoginRoutes(web);
    login::addSettingsRoutes(web);
    workspace::addWorkspaceRoutes(web);
}

}  // namespace program
