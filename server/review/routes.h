#pragma once
#include "web/web_server.h"

namespace review {

void addReviewRoutes(web::WebServer& web);

}  // namespace review
