#pragma once
// SQL Server (FreeTDS or Microsoft's driver) and PostgreSQL (psqlODBC) through unixODBC.
#include "db/connection.h"
#include "db/odbc_handle.h"

namespace db {

class OdbcConnection final : public Connection {
public:
    explicit OdbcConnection(const ConnectionSettings& settings);
    ~OdbcConnection() override;
    OdbcConnection(const OdbcConnection&) = delete;
    OdbcConnection& operator=(const OdbcConnection&) = delete;

    ResultSet query(const std::string& sql, const Params& params = {}) override;
    int64_t execute(const std::string& sql, const Params& params = {}) override;
    int64_t lastInsertId() override;
    const Dialect& dialect() const override { return dialect_; }
    void begin() override;
    void commit() override;
    void rollback() override;

private:
    // A statement that has run, positioned before its first result.
    OdbcHandle run(const std::string& sql, const Params& params);
    void endTransaction(SQLSMALLINT completion);
    void setAutocommit(bool on);

    Dialect dialect_;
    OdbcHandle environment_;
    OdbcHandle connection_;
    bool connected_ = false;
};

}  // namespace db
