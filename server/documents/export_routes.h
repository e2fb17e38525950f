#pragma once
#include "web/web_server.h"

namespace documents {

// The documents tab's monthly pivot and yearly item totals: their lists and exports.
void addExportRoutes(web::WebServer& web);

}  // namespace documents
