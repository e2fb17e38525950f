#pragma once
// Stand-in until the personnel register lands: the group's employees as the list answers them.
#include <nlohmann/json.hpp>
#include <string>

#include "db/connection.h"
#include "web/web_server.h"

namespace workspace {

// The list's rows (a JSON array), ordered by code.
nlohmann::json personnelRows(db::Connection& connection, const std::string& group);

// GET /api/personnel, with the name filter only.
void addPersonnelRoutes(web::WebServer& web);

}  // namespace workspace
