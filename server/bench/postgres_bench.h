#pragma once
// The lists on PostgreSQL: each call through a server that runs on PostgreSQL next to the same
// statement through bare libpq, which is all that the database itself must do.
#include <functional>
#include <string>

#include "bench/timing.h"

namespace bench {

struct PostgresTarget {
    std::string host = "127.0.0.1";
    int serverPort = 0;      // the second server, the one on PostgreSQL
    std::string connection;  // libpq's "host=... port=... dbname=... user=... password=..."
    std::string user, password, group;
    Runs runs;
};

using Report = std::function<void(const std::string& operation, double api, double bare)>;

void postgresFigures(const PostgresTarget& target, const Report& report);

}  // namespace bench
