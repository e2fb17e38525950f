#pragma once
// One SQLite statement, prepared once and reset between runs.
#include <memory>

#include "db/engine_statement.h"

struct sqlite3_stmt;

namespace db {

class SqliteConnection;

class SqliteStatement final : public EngineStatement {
  public:
    // `reused`: tells SQLite the statement will live long (SQLITE_PREPARE_PERSISTENT).
    SqliteStatement(SqliteConnection& connection, const std::string& sql, bool reused);

    void start(const std::vector<const Value*>& values) override;
    std::vector<std::string> columnNames() override;
    bool fetch(std::vector<Value>& values) override;
    // Texts go to the sink as views of SQLite's own buffer, without a copy.
    bool fetch(ColumnSink& sink, std::vector<Value>& values) override;
    int64_t changedRows() override;
    void finish() noexcept override;

  private:
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };

    SqliteConnection& connection_;
    std::unique_ptr<sqlite3_stmt, Finalize> statement_;
};

}  // namespace db
