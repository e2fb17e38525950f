#pragma once
// Inserts many rows into one table with multi-row INSERT statements, which saves a round trip
// per row on the server engines. A full batch always has the same text, so it is prepared once
// and run for every full batch.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/connection.h"

namespace db {

class BatchInsert {
  public:
    // Rows per statement stay within SQL Server's limits of 1000 rows and 2100 parameters.
    BatchInsert(Connection& connection, std::string table, std::vector<std::string> columns,
                int rowsPerStatement = 40);
    BatchInsert(const BatchInsert&) = delete;
    BatchInsert& operator=(const BatchInsert&) = delete;

    void add(std::vector<Value> row);  // one value per column, in column order
    void flush();                      // writes the rows held; call before reading them back
    int64_t rowsWritten() const { return written_; }

  private:
    std::string statement(size_t rows) const;

    Connection& connection_;
    std::string table_;
    std::vector<std::string> columns_;
    size_t rowsPerStatement_;
    std::optional<Statement> full_;  // prepared at the first full batch
    Params pending_;
    size_t pendingRows_ = 0;
    int64_t written_ = 0;
};

}  // namespace db
