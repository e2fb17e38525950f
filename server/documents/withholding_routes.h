#pragma once
#include "web/web_server.h"

namespace documents {

// The month's withholding-tax attachment: its list and its export.
void addWithholdingRoutes(web::WebServer& web);

}  // namespace documents
