#pragma once
#include "app/web_server.h"

namespace workspace {

// The main window's calls.
void addWorkspaceRoutes(app::WebServer& web);

}  // namespace workspace
