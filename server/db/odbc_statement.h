#pragma once
// One ODBC statement handle. Run once, it goes by SQLExecDirect, the one round trip; run many
// times, it is prepared once (SQLPrepare) and executed per run (SQLExecute).
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "db/engine_statement.h"
#include "db/odbc_columns.h"
#include "db/odbc_handle.h"
#include "db/odbc_parameters.h"
#include "db/odbc_row_block.h"

namespace db {

class OdbcConnection;

class OdbcStatement final : public EngineStatement {
  public:
    OdbcStatement(const OdbcConnection& connection, const std::string& sql, bool prepare);

    void start(const std::vector<const Value*>& values) override;
    std::vector<std::string> columnNames() override;
    bool fetch(std::vector<Value>& values) override;
    int64_t changedRows() override;
    void finish() noexcept override;

  private:
    void applyTimeout();
    // Throws for a failure: TimeoutError when the driver reports the statement timeout.
    void check(SQLRETURN rc) const;

    const OdbcConnection& connection_;
    OdbcHandle statement_;
    bool prepared_;
    std::u16string sql_;  // run once: kept for SQLExecDirect
    OdbcParameters parameters_;
    OdbcRowBlock rows_;
    std::chrono::seconds timeout_{0};
};

}  // namespace db
