#pragma once
#include "web/web_server.h"

namespace books {

void addBooksRoutes(web::WebServer& web);

}  // namespace books
