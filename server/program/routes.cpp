#include "program/routes.h"

#include "login/routes.h"
#include "workspace/personnel_list.h"
#include "workspace/routes.h"

namespace program {

void addAllRoutes(web::WebServer& web) {
    login::addLoginRoutes(web);
    login::addSettingsRoutes(web);
    workspace::addWorkspaceRoutes(web);
    workspace::addPersonnelRoutes(web);
}

}  // namespace program
