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

}  // namespace session
