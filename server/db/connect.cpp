#include "db/connection.h"
#include "db/odbc_connection.h"
#include "db/pg_connection.h"
#include "db/sqlite_connection.h"

namespace db {

std::unique_ptr<Connection> connect(const ConnectionSettings& settings) {
    if (settings.engine == Engine::SQLite) return std::make_unique<SqliteConnection>(settings);
    if (settings.engine == Engine::PostgreSQL && settings.odbcDriver.empty())
        return std::make_unique<PgConnection>(settings);
    return std::make_unique<OdbcConnection>(settings);
}

}  // namespace db
