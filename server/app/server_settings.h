#pragma once
// The server's fixed settings. Test-only environment variables may shorten the session
// timeouts and move the port, so that tests need not wait 200 minutes or take port 8088.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "db/value.h"

namespace app {

struct ServerSettings {
    uint16_t port = 8088;
    std::chrono::milliseconds sessionTimeout{12'000'000};  // 200 minutes
    // A visit that has not logged in holds nothing worth keeping: it ends sooner, and past the
    // cap the least recently seen of them ends to make room for a new one.
    std::chrono::milliseconds visitorTimeout{300'000};  // 5 minutes
    size_t maxVisitors = 1000;
    // No statement of a session runs longer; its call then fails with the engine's timeout
    // error instead of holding the session (and its database locks) indefinitely.
    std::chrono::seconds statementTimeout{300};
    // No statement waits longer for a row another user holds: it then loses, and the clerk reads
    // that someone else is saving the same rows (SQL Server would wait without end).
    std::chrono::seconds lockTimeout{30};
    std::string title = "Salary V1.00";
    std::string sessionTitle = "E-service Marisco";
    std::string invalidSessionMessage = "session Timeout. กรุณาเข้าใช้งานใหม่";
    std::string version = SALARY_VERSION;
    size_t maxBodyBytes = 16 * 1024 * 1024;  // pictures are the largest thing ever sent
    size_t workerThreads = 16;
    // The database connections the server keeps (DB_CONNECTIONS in section SERVER): a call
    // borrows one for its work; with every one lent, a call waits up to `connectionWait`.
    // One a worker is all that can ever be used at once.
    size_t databaseConnections = 16;
    std::chrono::milliseconds connectionWait{30'000};
    // The documents (PDFs) a session keeps in its cache folder (SESSION_DOCUMENTS in section
    // SERVER): the latest ones, enough for every window a clerk has open; older ones go.
    size_t documentsKept = 10;
    // Writes what only an engineer chasing a fault wants, such as each failed connection read.
    bool debugLog = false;
    // The server's local date and time, where rules depend on today (the current payroll
    // month); tests fix it.
    std::function<db::DateTime()> clock = db::DateTime::now;

    // Applies SALARY_TEST_PORT, SALARY_TEST_SESSION_TIMEOUT_MS and
    // SALARY_TEST_VISITOR_TIMEOUT_MS when they are set.
    static ServerSettings withTestOverrides();
};

}  // namespace app
