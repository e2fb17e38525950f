#pragma once
// One small layer over SQLite, PostgreSQL (libpq) and SQL Server (ODBC): statements with named
// parameters (":name", bound, never spliced), typed rows with fields found by name without
// regard to case, fixed-point money, binary values and generated ids read back. Transactions:
// db/transaction.h.
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "db/dialect.h"
#include "db/errors.h"
#include "db/result_set.h"
#include "db/row.h"
#include "db/statement.h"
#include "db/value.h"

namespace db {

struct ConnectionSettings {
    Engine engine = Engine::SqlServer;
    std::string server;
    std::string database;  // SQLite: the file path
    std::string user;
    std::string password;
    int port = 1433;
    // SQL Server: the ODBC driver, empty for FreeTDS. PostgreSQL: empty for libpq, or the ODBC
    // driver to reach it through (psqlODBC, which speaks UTF-16 as SQL Server's path does).
    std::string odbcDriver;
    // SQL Server through FreeTDS: whether the connection is encrypted, in FreeTDS's words ("off",
    // "request", "require"); empty means "request", FreeTDS's own default.
    std::string encryption;
    // SQL Server through Microsoft's driver: take the server's certificate without checking it
    // (a self-signed one); otherwise the driver checks it against the machine's trusted ones.
    bool trustServerCertificate = false;
    bool create = false;  // SQLite only: make the file if it is missing (the admin tool)
};

class Connection {
  public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    virtual ~Connection() = default;

    // Runs a statement once and reads all its rows.
    ResultSet query(const std::string& sql, const Params& params = {});
    // Runs a statement once and hands its rows to `handle` one at a time (see Statement).
    void forEach(const std::string& sql, const Params& params, const RowHandler& handle);
    void forEach(const std::string& sql, const RowHandler& handle) { forEach(sql, {}, handle); }
    // Runs a statement once and hands its rows to `sink` column by column (see ColumnSink).
    void forEach(const std::string& sql, const Params& params, ColumnSink& sink);
    // Runs a statement that returns no rows; gives the number of rows it changed.
    int64_t execute(const std::string& sql, const Params& params = {});
    // Parses a statement once for many runs.
    Statement prepare(const std::string& sql);

    // Runs an INSERT of one row into a table whose key `idColumn` the database generates, and
    // gives that key (see Dialect::insertReturningId).
    int64_t insertReturningId(const std::string& insert, const Params& params = {},
                              const std::string& idColumn = "id");
    virtual const Dialect& dialect() const = 0;
    // A transaction is open on the connection (db::Transaction).
    bool inTransaction() const { return inTransaction_; }
    // Gives back what the engine keeps for the connection between statements (SQLite's page
    // cache), for a connection that has fallen idle; the next statement reads its pages again.
    virtual void releaseMemory() {}
    // Statements started afterwards fail with TimeoutError once the engine has spent this long
    // on them; zero, the default, means no limit.
    virtual void setStatementTimeout(std::chrono::seconds timeout) = 0;

  protected:
    enum class Reuse { Once, Many };
    // The engine's side of a statement written with "?" markers.
    virtual std::unique_ptr<EngineStatement> newStatement(const std::string& sql, Reuse reuse) = 0;

  private:
    friend class Statement;
    friend class Transaction;

    virtual void beginTransaction() = 0;
    // Both end the transaction: the connection is back in autocommit mode when they return or
    // throw.
    virtual void commitTransaction() = 0;
    virtual void rollbackTransaction() = 0;

    Statement statement(const std::string& sql, Reuse reuse);
    void refuseWhileStreaming() const;
    // A statement failed: inside a transaction, that transaction may no longer commit.
    void statementFailed() { spoiled_ = inTransaction_; }

    bool streaming_ = false;  // a forEach is handing out rows
    bool inTransaction_ = false;
    // A statement of the open transaction failed. PostgreSQL then refuses the commit, but SQL
    // Server (and psqlODBC, which rolls back the one statement) would commit the rest: the
    // transaction is rolled back on every engine instead.
    bool spoiled_ = false;
};

// Opens a connection; throws Error when the engine refuses it.
std::unique_ptr<Connection> connect(const ConnectionSettings& settings);

}  // namespace db
