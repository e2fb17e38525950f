#pragma once
// What a logged-in clerk costs the server when many are logged in: the database connections two
// servers on one database hold for 500 sessions, the memory a session keeps once it has opened
// every tab, and the temp folder after a day's printing.
#include <sys/types.h>

#include <string>

namespace bench {

struct SessionTarget {
    std::string host = "127.0.0.1";
    int port = 0;          // the server on SQLite
    pid_t serverPid = 0;   // its process, for its memory
    std::string temp;      // its temp folder
    int postgresPort = 0;  // two servers on one PostgreSQL database; 0 when none run
    int secondPostgresPort = 0;
    std::string postgres;  // libpq's connection string for that database
    std::string user, password, group;
    std::string month;  // the group's latest month, "yyyymm"
};

void sessionFigures(const SessionTarget& target);

}  // namespace bench
