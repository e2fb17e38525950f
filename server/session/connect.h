#pragma once
// The connect routine that every login and every connection test runs: read the settings file
// and (re)open the session's own connection. It never shows a message.
#include <filesystem>

#include "app/server_module.h"
#include "session/session.h"

namespace session {

std::filesystem::path settingsFilePath(const app::ServerModule& server);
// The shipped values for keys missing from the settings file.
std::filesystem::path settingsDefaultsPath(const app::ServerModule& server);

// Writes "No conf file ->" and gives false when the settings file is missing.
bool settingsFileFound(const app::ServerModule& server);

// True when the session's connection is open afterwards.
bool connectSession(Session& session, const app::ServerModule& server);

// A connection of its own to the database that sessions log into, for reading beside the
// session's connection (a long document reads its data sets at once); nothing when it cannot
// open, and the caller reads on the session's connection alone.
std::unique_ptr<db::Connection> connectReader(const app::ServerModule& server);

}  // namespace session
