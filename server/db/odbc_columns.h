#pragma once
// Reading result columns from ODBC into Values, chosen by the column's SQL type.
#include <string>

#include "db/odbc_handle.h"
#include "db/value.h"

namespace db {

enum class OdbcKind { Integer, Decimal, Bit, Timestamp, Binary, Text };

struct OdbcColumn {
    std::string name;
    OdbcKind kind;
};

OdbcColumn describeColumn(const OdbcHandle& statement, SQLUSMALLINT number);

// Reads the current row's column; columns must be read in order.
Value readColumn(const OdbcHandle& statement, SQLUSMALLINT number, OdbcKind kind);

}  // namespace db
