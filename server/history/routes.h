#pragma once
#include "web/web_server.h"

namespace history {

void addHistoryRoutes(web::WebServer& web);

}  // namespace history
