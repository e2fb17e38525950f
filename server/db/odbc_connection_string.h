#pragma once
// The ODBC connection string for SQL Server settings.
#include <string>
#include <string_view>

#include "db/connection.h"

namespace db {

// A value inside braces with '}' doubled, so that it cannot end its attribute early and smuggle
// in another (a password holding ";Driver=..." stays a password).
std::string braced(std::string_view value);

// Throws Error for a setting the driver could not be given safely (see the .cpp for which).
std::string odbcConnectionString(const ConnectionSettings& settings);

}  // namespace db
