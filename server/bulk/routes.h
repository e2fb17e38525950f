#pragma once
#include "web/web_server.h"

namespace bulk {

// The data-management dialog: copy and delete a month's or an item's payment rows of the
// session's group, and the copy's progress.
void addBulkRoutes(web::WebServer& web);
// The personnel import: a preview of what a workbook would change, and its apply.
void addImportRoutes(web::WebServer& web);

}  // namespace bulk
