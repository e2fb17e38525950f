#pragma once
// The lists on PostgreSQL: each call through a server that runs on PostgreSQL next to the same
// statement through bare libpq, which is all that the database itself must do; and each call
// through a server on the ODBC engine next to the same call on libpq: the price of the path
// that SQL Server takes.
#include <functional>
#include <string>

#include "bench/timing.h"

namespace bench {

struct PostgresTarget {
    std::string host = "127.0.0.1";
    int serverPort = 0;  // the second server, the one on PostgreSQL
    // A third server on the same database through psqlODBC, the ODBC engine of SQL Server's
    // path; 0 when none runs.
    int odbcServerPort = 0;
    std::string connection;  // libpq's "host=... port=... dbname=... user=... password=..."
    std::string user, password, group;
    Runs runs;
};

using Report = std::function<void(const std::string& operation, double api, double bare)>;

void postgresFigures(const PostgresTarget& target, const Report& report);

}  // namespace bench
