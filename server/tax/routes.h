#pragma once
#include "web/web_server.h"

namespace tax {

// The tax year's tab: the yearly attachment ใบแนบ ภ.ง.ด.1ก (list, export, PDF) and the
// withholding certificates (50 ทวิ).
void addTaxYearRoutes(web::WebServer& web);

}  // namespace tax
