#pragma once
// One PostgreSQL statement. Run once, it goes by PQexecParams, parsed and run in one round trip;
// run many times, it is prepared once on the server (PQprepare) and run by name, and
// deallocated when it goes. Its result is read whole, then handed out a row at a time.
#include <string>
#include <vector>

#include "db/engine_statement.h"
#include "db/pg_connection.h"
#include "db/pg_values.h"

namespace db {

class PgStatement final : public EngineStatement {
  public:
    PgStatement(PgConnection& connection, const std::string& sql, bool prepare);
    ~PgStatement() override;
    PgStatement(const PgStatement&) = delete;
    PgStatement& operator=(const PgStatement&) = delete;

    void start(const std::vector<const Value*>& values) override;
    std::vector<std::string> columnNames() override;
    bool fetch(std::vector<Value>& values) override;
    int64_t changedRows() override;
    void finish() noexcept override;

  private:
    PgConnection& connection_;
    std::string sql_;   // run once: the statement with "$n" markers
    std::string name_;  // prepared: the server's name for it
    PgParameters parameters_;
    PgResult result_;
    std::vector<PgKind> kinds_;  // one a column of the result
    int rows_ = 0;
    int next_ = 0;
};

}  // namespace db
