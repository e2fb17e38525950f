#pragma once
// What the main window shows of the session: its caption, credit line, today's date and
// whether the user may edit the item catalogue.
#include <string>

#include "app/server_settings.h"
#include "session/session.h"

namespace workspace {

// The one user code that may change the item catalogue.
inline constexpr const char* kCatalogueAdministrator = "83527";

std::string windowCaption(const app::ServerSettings& settings, const session::SessionFields& fields);
bool canEditCatalogue(const session::SessionFields& fields);

}  // namespace workspace
