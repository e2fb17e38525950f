#include "session/change_history.h"

namespace session {

bool probeChangeHistory(db::Connection& connection, const app::ServerModule& server) {
    try {
        connection.query(std::string("SELECT id FROM ") + kChangeLogTable + " WHERE 1 = 0");
        return true;
    } catch (const db::Error&) {
        if (server.firstHistoryWarning())
            server.log().write(
                "Warning: the database has no changelog table; changes are not recorded until "
                "salary-admin upgrade adds it");
        return false;
    }
}

bool probeClosingBooks(db::Connection& connection, const app::ServerModule& server) {
    try {
        for (const char* probe : {"SELECT montid FROM closedmonth WHERE 1 = 0",
                                  "SELECT montid FROM closedemployees WHERE 1 = 0",
                                  "SELECT changeid FROM changekept WHERE 1 = 0",
                                  "SELECT canreopen FROM musr WHERE 1 = 0"})
            connection.query(probe);
        return true;
    } catch (const db::Error&) {
        if (server.firstBooksWarning())
            server.log().write(
                "Warning: the database has no closedmonth table; months cannot be closed and "
                "deletes keep no rows until salary-admin upgrade adds it");
        return false;
    }
}

}  // namespace session
