#pragma once
#include "web/web_server.h"

namespace bulk {

// The personnel import: a preview of what a workbook would change, and its apply.
void addImportRoutes(web::WebServer& web);

// The largest workbook an import takes.
inline constexpr size_t kMaxImportBytes = 10 * 1024 * 1024;

}  // namespace bulk
