#pragma once
#include "web/web_server.h"

namespace ledger {

// The item catalogue (datalist): lists for everyone logged in, changes for the catalogue
// administrator only.
void addCatalogueRoutes(web::WebServer& web);
// The payment rows of the group's employees: per person and per item, with the per-item export.
void addPaymentRoutes(web::WebServer& web);

}  // namespace ledger
