#pragma once
// SQLite through its C API: one database file, opened in WAL mode.
#include <memory>

#include "db/connection.h"
#include "db/sqlite_deadline.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class SqliteConnection final : public Connection {
  public:
    explicit SqliteConnection(const ConnectionSettings& settings);

    const Dialect& dialect() const override { return dialect_; }
    void setStatementTimeout(std::chrono::seconds timeout) override;
    void releaseMemory() override;

    // For SqliteStatement.
    sqlite3* handle() const { return db_.get(); }
    void startRun() { deadline_.startRun(); }
    bool step(sqlite3_stmt* statement);  // true while it yields a row
    [[noreturn]] void fail() const;      // throws Error with SQLite's message

  protected:
    std::unique_ptr<EngineStatement> newStatement(const std::string& sql, Reuse reuse) override;

  private:
    struct Close {
        void operator()(sqlite3* db) const;
    };

    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    bool inTransaction() const;

    SqliteDeadline deadline_;  // declared first: the handler it installs goes with db_
    std::unique_ptr<sqlite3, Close> db_;
    Dialect dialect_{Engine::SQLite};
};

}  // namespace db
