#pragma once
// PostgreSQL through libpq: statements in the extended protocol, rows as the server's text.
#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <string>

#include "db/connection.h"

namespace db {

struct PgClear {
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, PgClear>;

class PgConnection final : public Connection {
  public:
    explicit PgConnection(const ConnectionSettings& settings);
    ~PgConnection() override;

    const Dialect& dialect() const override { return dialect_; }
    void setStatementTimeout(std::chrono::seconds timeout) override { timeout_ = timeout; }

    // For PgStatement.
    PGconn* handle() const { return connection_; }
    // A name for a prepared statement, unique on this connection.
    std::string nextStatementName() { return "salary_" + std::to_string(++statements_); }
    // Sets the server's statement_timeout when it differs from the one asked for.
    void applyTimeout();
    // Returns when `result` reports success; throws TimeoutError, RefusedValues or Error.
    void check(const PgResult& result) const;

  protected:
    std::unique_ptr<EngineStatement> newStatement(const std::string& sql, Reuse reuse) override;

  private:
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    // Ends the transaction with `sql`; throws Error starting with `failure` if it fails.
    void endTransaction(const char* sql, const std::string& failure);
    PgResult run(const char* sql) const;

    Dialect dialect_{Engine::PostgreSQL};
    PGconn* connection_ = nullptr;
    std::chrono::seconds timeout_{0};
    // The server's setting as this connection left it; unknown after a transaction that set it
    // ended without committing, which undid the SET.
    std::optional<std::chrono::seconds> applied_{std::chrono::seconds(0)};
    bool appliedInTransaction_ = false;
    uint64_t statements_ = 0;
};

}  // namespace db
