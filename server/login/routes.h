#pragma once
#include "web/web_server.h"

namespace login {

// The login screen's calls: login, cancel and the database settings tab.
void addLoginRoutes(web::WebServer& web);
void addSettingsRoutes(web::WebServer& web);

}  // namespace login
