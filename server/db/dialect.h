#pragma once
// The few real differences between the engines. Every statement is otherwise written once.
#include <chrono>
#include <optional>
#include <string>

namespace db {

enum class Engine { SqlServer, PostgreSQL, SQLite };

class Dialect {
  public:
    explicit Dialect(Engine engine) : engine_(engine) {}
    Engine engine() const { return engine_; }

    // An INSERT of one row that also answers, as its one row, the key `idColumn` that the
    // database generated for it: in the same statement or batch, where no trigger's own insert
    // can stand in for it (SQL Server's @@IDENTITY and PostgreSQL's lastval() both would).
    std::string insertReturningId(const std::string& insert, const std::string& idColumn) const;
    // "SELECT TOP (n) ..." or "SELECT ... LIMIT n": the statement with a row limit.
    std::string limit(const std::string& select, int rows) const;
    // A literal for a Boolean column.
    std::string boolean(bool value) const;
    // The statement that has the planner count a table's rows and values afresh, as it must
    // after a large load.
    std::string statisticsStatement(const std::string& table) const;
    // The statement that makes the connection's statements give up waiting for another's lock
    // after `wait`, with a LockConflict; none on SQLite, whose busy timeout does it.
    std::optional<std::string> lockTimeoutStatement(std::chrono::seconds wait) const;
    // A read that holds the rows it reads until its transaction ends, as an update would, so
    // that what it checked cannot change before the transaction writes:
    //     "SELECT ... FROM employees E" + heldRows() + " WHERE ..." + forUpdate()
    // SQL Server takes the hint after the table, PostgreSQL the clause at the end; SQLite's
    // write transaction already holds the whole database.
    std::string heldRows() const;
    std::string forUpdate() const;
    // The statements around an insert that gives a generated id column its value itself (rows
    // written back as they were): SQL Server's IDENTITY_INSERT, nothing elsewhere, where such
    // an insert is allowed as it stands.
    std::optional<std::string> explicitIds(const std::string& table, bool on) const;
    // False where there is nothing to hold that the transaction does not hold already.
    bool holdsRows() const { return engine_ != Engine::SQLite; }

  private:
    Engine engine_;
};

}  // namespace db
