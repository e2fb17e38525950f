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

// A connection to the database with the server's statement and lock timeouts set.
std::unique_ptr<db::Connection> openConnection(const db::ConnectionSettings& settings,
                                               const app::ServerSettings& server);

// True when the session is connected afterwards: its calls then borrow connections to the
// database of the settings file as it was read now.
bool connectSession(Session& session, const app::ServerModule& server);

// A connection of its own, outside the pool, to the database of the settings file (the health
// answer's check); nothing when it cannot open.
std::unique_ptr<db::Connection> connectReader(const app::ServerModule& server);

}  // namespace session
