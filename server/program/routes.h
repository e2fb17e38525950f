#pragma once
#include "web/web_server.h"

namespace program {

// Every call of the API, for the server and for the tests that stand one up.
void addAllRoutes(web::WebServer& web);

}  // namespace program
