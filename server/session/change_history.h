#pragma once
// Whether a database keeps the change history. A database made before the history existed has
// no `changelog` table until the administration tool's upgrade adds it; the server still works
// on it, without recording changes.
#include "app/server_module.h"
#include "db/connection.h"

namespace session {

// The table the change history is written to.
inline constexpr const char* kChangeLogTable = "changelog";

// Asks the database once, outside any transaction (a failed statement would spoil an open one
// on PostgreSQL). A database without the table is written to the server log, once per run.
bool probeChangeHistory(db::Connection& connection, const app::ServerModule& server);

// Whether the database has what closing a paid month needs: the closed months with their
// registers, the rows that deletes keep, and the users' right to reopen. Asked the same way;
// without them months cannot be closed and deletes keep no rows.
bool probeClosingBooks(db::Connection& connection, const app::ServerModule& server);

}  // namespace session
