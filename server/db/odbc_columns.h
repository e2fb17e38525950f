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
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;  // characters, bytes or digits as the driver describes it; 0: unknown
};

OdbcColumn describeColumn(const OdbcHandle& statement, SQLUSMALLINT number);

// Reads the current row's column whole with SQLGetData; columns must be read in order. Text
// comes as UTF-16 (SQL_C_WCHAR): Microsoft's driver gives SQL_C_CHAR in the locale's code page.
Value readColumn(const OdbcHandle& statement, SQLUSMALLINT number, OdbcKind kind);

DateTime dateTime(const SQL_TIMESTAMP_STRUCT& t);

}  // namespace db
