#pragma once
// The database a settings file (files/etc/jdata.ini, section SECURITY) describes, read the
// same way as the server reads it, so that the tool and the server reach the same database.
#include <filesystem>

#include "db/connection.h"

namespace admin {

// Throws std::runtime_error when the file is missing or unreadable, or names an unknown driver.
db::ConnectionSettings readSettings(const std::filesystem::path& iniFile);

}  // namespace admin
