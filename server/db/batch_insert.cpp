#include "db/batch_insert.h"

#include <stdexcept>

namespace db {

BatchInsert::BatchInsert(Connection& connection, std::string table,
                         std::vector<std::string> columns, int rowsPerStatement)
    : connection_(connection),
      table_(std::move(table)),
      columns_(std::move(columns)),
      rowsPerStatement_(static_cast<size_t>(rowsPerStatement < 1 ? 1 : rowsPerStatement)) {}

std::string BatchInsert::statement(size_t rows) const {
    std::string sql = "INSERT INTO " + table_ + " (";
    for (size_t c = 0; c < columns_.size(); ++c) sql += (c ? ", " : "") + columns_[c];
    sql += ") VALUES ";
    size_t parameter = 0;
    for (size_t r = 0; r < rows; ++r) {
        sql += r ? ", (" : "(";
        for (size_t c = 0; c < columns_.size(); ++c)
            sql += (c ? ", :v" : ":v") + std::to_string(parameter++);
        sql += ")";
    }
    return sql;
}

void BatchInsert::add(std::vector<Value> row) {
    if (row.size() != columns_.size())
        throw std::logic_error("a row for " + table_ + " needs " + std::to_string(columns_.size()) +
                               " values");
    for (Value& value : row)
        pending_.emplace_back("v" + std::to_string(pending_.size()), std::move(value));
    if (++pendingRows_ == rowsPerStatement_) flush();
}

void BatchInsert::flush() {
    if (pendingRows_ == 0) return;
    if (pendingRows_ < rowsPerStatement_) {
        connection_.execute(statement(pendingRows_), pending_);
    } else {
        if (!full_) full_ = connection_.prepare(statement(rowsPerStatement_));
        full_->execute(pending_);
    }
    written_ += static_cast<int64_t>(pendingRows_);
    pending_.clear();
    pendingRows_ = 0;
}

}  // namespace db
