#pragma once
// Where a streamed row's columns go when they are written straight out (a long list's answer)
// rather than kept as values: each column once per row, in the statement's order, valid during
// the call only. An engine that reads columns in place hands texts as views of its own buffer;
// the others hand the values they read.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "db/money.h"
#include "db/value.h"

namespace db {

class ColumnSink {
  public:
    virtual ~ColumnSink() = default;

    // Once, before the first row.
    virtual void start(const std::vector<std::string>& columnNames) = 0;
    virtual void null(size_t column) = 0;
    virtual void integer(size_t column, int64_t value) = 0;
    virtual void amount(size_t column, Money value) = 0;
    virtual void text(size_t column, std::string_view value) = 0;
    // Any other value (a date-time, bytes), and every value of an engine without in-place reads.
    virtual void value(size_t column, const Value& value) = 0;
    // After the row's last column.
    virtual void endRow() = 0;
};

}  // namespace db
