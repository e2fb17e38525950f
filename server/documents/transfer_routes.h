#pragma once
#include "web/web_server.h"

namespace documents {

// The month's bank transfer list: its list, its export, the bank's file and the list for
// signing.
void addTransferRoutes(web::WebServer& web);

}  // namespace documents
