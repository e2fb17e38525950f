#pragma once
// SQL Server (FreeTDS or Microsoft's driver) through unixODBC; also PostgreSQL through psqlODBC,
// where the tests and the benchmark prove this engine, since no SQL Server runs here.
#include "db/connection.h"
#include "db/odbc_columns.h"
#include "db/odbc_handle.h"

namespace db {

class OdbcConnection final : public Connection {
  public:
    explicit OdbcConnection(const ConnectionSettings& settings);
    ~OdbcConnection() override;

    const Dialect& dialect() const override { return dialect_; }
    void setStatementTimeout(std::chrono::seconds timeout) override { timeout_ = timeout; }

    // For OdbcStatement.
    SQLHANDLE handle() const { return connection_.get(); }
    std::chrono::seconds statementTimeout() const { return timeout_; }
    SQLUINTEGER getDataExtensions() const { return getData_; }

  protected:
    std::unique_ptr<EngineStatement> newStatement(const std::string& sql, Reuse reuse) override;

  private:
    void beginTransaction() override;
    void commitTransaction() override;
    void rollbackTransaction() override;
    void endTransaction(SQLSMALLINT completion);
    void setAutocommit(bool on);

    Dialect dialect_;
    OdbcHandle environment_;
    OdbcHandle connection_;
    bool connected_ = false;
    std::chrono::seconds timeout_{0};
    SQLUINTEGER getData_ = 0;  // SQL_GETDATA_EXTENSIONS: what SQLGetData allows with bound columns
};

}  // namespace db
