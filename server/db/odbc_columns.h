#pragma once
// Reading result columns from ODBC into Values, chosen by the column's SQL type.
#include <string>

#include "db/odbc_handle.h"
#include "db/value.h"

namespace db {

enum class OdbcKind { Integer, Decimal, Bit, Timestamp, Binary, Text };

// How text comes from the driver: UTF-8 as it is (SQL_C_CHAR, where the driver's client
// encoding is UTF-8), or UTF-16 (SQL_C_WCHAR), converted here.
enum class OdbcText { Utf8, Utf16 };

struct OdbcColumn {
    std::string name;
    OdbcKind kind;
    SQLSMALLINT sqlType = 0;
    SQLULEN size = 0;  // characters, bytes or digits as the driver describes it; 0: unknown
};

OdbcColumn describeColumn(const OdbcHandle& statement, SQLUSMALLINT number);

// Reads the current row's column whole with SQLGetData; columns must be read in order.
Value readColumn(const OdbcHandle& statement, SQLUSMALLINT number, OdbcKind kind, OdbcText text);

// Decimals come as text so that no digit passes through a double; a value beyond Money's
// range stays text.
Value decimalValue(std::string text);

DateTime dateTime(const SQL_TIMESTAMP_STRUCT& t);

}  // namespace db
