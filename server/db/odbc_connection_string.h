#pragma once
// The ODBC connection string for SQL Server or PostgreSQL settings.
#include <string>
#include <string_view>

#include "db/connection.h"

namespace db {

// Every value goes inside braces with '}' doubled, so no value can end its attribute early
// and smuggle in another (a password holding ";Driver=..." stays a password).
std::string braced(std::string_view value);

std::string odbcConnectionString(const ConnectionSettings& settings);

}  // namespace db
