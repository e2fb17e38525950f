#pragma once
#include "web/web_server.h"

namespace workspace {

// The main window's own calls.
void addWorkspaceRoutes(web::WebServer& web);
// The personnel register: list, read again, save, delete, pictures.
void addPersonnelRoutes(web::WebServer& web);
// The lookup lists and the group's employees to choose from.
void addLookupRoutes(web::WebServer& web);

}  // namespace workspace
