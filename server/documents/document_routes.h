#pragma once
#include "web/web_server.h"

namespace documents {

// The payslip and group summary documents, and the PDF call that serves them.
void addDocumentRoutes(web::WebServer& web);

}  // namespace documents
