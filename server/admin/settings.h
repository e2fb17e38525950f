#pragma once
// The database a settings file (files/etc/jdata.ini, section SECURITY) describes, read the
// same way as the server reads it, so that the tool and the server reach the same database.
#include <filesystem>
#include <string_view>

#include "db/connection.h"

namespace admin {

// Throws std::runtime_error when the file is missing or unreadable, or names an unknown driver.
db::ConnectionSettings readSettings(const std::filesystem::path& iniFile);

// DB_PORT: decimal, or hexadecimal after "0x"; anything else gives 1433.
int parsePort(std::string_view text);

// DB_DRIVER: empty or "SQL Server", "PostgreSQL", "SQLite" (any letter case).
db::Engine parseDriver(std::string_view text);

}  // namespace admin
