#pragma once
// A statement prepared once and run many times with different parameters, e.g. the insert in
// a loop of ten thousand rows: the engine parses it once (SQLite: reset and rebind; PostgreSQL:
// PQprepare once, run by name; ODBC: SQLPrepare once, SQLExecute per run). It must not outlive
// its connection.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "db/column_sink.h"
#include "db/result_set.h"
#include "db/value.h"

namespace db {

class Connection;
class EngineStatement;

using RowHandler = std::function<void(const Row&)>;

class Statement {
  public:
    Statement(Connection& connection, std::vector<std::string> parameterNames,
              std::unique_ptr<EngineStatement> engine);
    Statement(Statement&&) noexcept;
    Statement& operator=(Statement&&) noexcept;
    ~Statement();

    // Reads all rows.
    ResultSet query(const Params& params = {});
    // Hands the rows to `handle` one at a time, holding only the current one; the row is
    // valid during the call only. The connection runs no other statement until this returns.
    void forEach(const Params& params, const RowHandler& handle);
    // The same rows handed column by column to `sink`, without a Row in between.
    void forEach(const Params& params, ColumnSink& sink);
    // Runs a statement that returns no rows; gives the number of rows it changed.
    int64_t execute(const Params& params = {});

  private:
    class Run;
    std::vector<const Value*> valuesFor(const Params& params) const;
    // Runs `work`, telling the connection when the engine fails it.
    template <class Work>
    auto guarded(Work work);

    Connection* connection_;
    std::vector<std::string> parameterNames_;  // the name behind each marker
    std::unique_ptr<EngineStatement> engine_;
};

}  // namespace db
