#pragma once
#include "app/web_server.h"

namespace session {

// The login screen's calls: login, cancel and the database settings tab.
void addLoginRoutes(app::WebServer& web);
void addSettingsRoutes(app::WebServer& web);

}  // namespace session
