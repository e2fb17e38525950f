#include "db/sqlite_connection.h"

#include <sqlite3.h>

#include "db/sqlite_functions.h"
#include "db/sqlite_statement.h"

namespace db {
namespace {

constexpr int kBusyTimeoutMs = 5000;

}  // namespace

void SqliteConnection::Close::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}

SqliteConnection::SqliteConnection(const ConnectionSettings& settings) {
    // The server opens an existing database only; creating one is the admin tool's job.
    // A connection serves one thread at a time (a session's calls run in turn), so SQLite's own
    // lock around every call, a column read included, would guard nothing.
    const int flags =
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX | (settings.create ? SQLITE_OPEN_CREATE : 0);
    // Nothing reads SQLite's memory statistics, which take a process-wide lock around every
    // allocation (a tenth of a long sort). Only possible before SQLite starts: a process that
    // used it before (a test, the bench) keeps them.
    static const int noStatistics = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)noStatistics;
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(settings.database.c_str(), &db, flags, nullptr);
    db_.reset(db);
    if (rc != SQLITE_OK) {
        throw Error("Cannot open the SQLite database '" + settings.database +
                    "': " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // WAL lets readers go on while the one writer writes. A sort larger than the page cache
    // (the monthly pivot's) goes on in memory rather than through a temporary file.
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA temp_store=MEMORY", nullptr, nullptr, nullptr) != SQLITE_OK ||
        addSqliteFunctions(db) != SQLITE_OK) {
        fail();
    }
}

void SqliteConnection::fail() const {
    switch (sqlite3_errcode(db_.get())) {
        case SQLITE_CONSTRAINT:
        case SQLITE_TOOBIG:
        case SQLITE_MISMATCH:
            throw RefusedValues(sqlite3_errmsg(db_.get()));
        case SQLITE_BUSY:  // the busy timeout ran out waiting for another writer
        case SQLITE_LOCKED:
            throw LockConflict(sqlite3_errmsg(db_.get()));
        default:
            throw Error(sqlite3_errmsg(db_.get()));
    }
}

std::unique_ptr<EngineStatement> SqliteConnection::newStatement(const std::string& sql,
                                                                Reuse reuse) {
    return std::make_unique<SqliteStatement>(*this, sql, reuse == Reuse::Many);
}

bool SqliteConnection::step(sqlite3_stmt* statement) {
    deadline_.enterStep();
    const int rc = sqlite3_step(statement);
    deadline_.leaveStep();
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    if (rc == SQLITE_INTERRUPT && deadline_.expired()) {
        throw TimeoutError("The statement timed out after " +
                           std::to_string(deadline_.limit().count()) + " s");
    }
    fail();
}

void SqliteConnection::releaseMemory() {
    sqlite3_db_release_memory(db_.get());
}

void SqliteConnection::setStatementTimeout(std::chrono::seconds timeout) {
    deadline_.setLimit(db_.get(), timeout);
}

bool SqliteConnection::inTransaction() const {
    return sqlite3_get_autocommit(db_.get()) == 0;
}

void SqliteConnection::beginTransaction() {
    execute("BEGIN IMMEDIATE");
}

void SqliteConnection::commitTransaction() {
    try {
        execute("COMMIT");
    } catch (...) {
        // A failed COMMIT may leave the transaction open (SQLITE_BUSY, for one).
        if (inTransaction()) sqlite3_exec(db_.get(), "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

void SqliteConnection::rollbackTransaction() {
    // SQLite has already rolled back after some errors (an interrupted statement, a full disk).
    if (inTransaction()) execute("ROLLBACK");
}

}  // namespace db
