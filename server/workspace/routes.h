#pragma once
#include "web/web_server.h"

namespace workspace {

// The main window's calls.
void addWorkspaceRoutes(web::WebServer& web);

}  // namespace workspace
