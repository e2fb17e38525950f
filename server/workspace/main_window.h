#pragma once
// The main window's caption.
#include <string>

#include "app/server_settings.h"
#include "session/session.h"

namespace workspace {

std::string windowCaption(const app::ServerSettings& settings,
                          const session::SessionFields& fields);

}  // namespace workspace
