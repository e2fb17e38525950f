#include "db/odbc_columns.h"

#include <algorithm>
#include <optional>

#include "db/utf16.h"

namespace db {
namespace {

constexpr size_t kChunkBytes = 16384;

OdbcKind kindOf(SQLSMALLINT sqlType) {
    switch (sqlType) {
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
            return OdbcKind::Integer;
        case SQL_DECIMAL:
        case SQL_NUMERIC:
            return OdbcKind::Decimal;  // also SQL Server's money
        case SQL_BIT:
            return OdbcKind::Bit;
        case SQL_TYPE_DATE:
        case SQL_TYPE_TIMESTAMP:
        case SQL_DATETIME:
        case SQL_TIMESTAMP:
            return OdbcKind::Timestamp;
        case SQL_BINARY:
        case SQL_VARBINARY:
        case SQL_LONGVARBINARY:
            return OdbcKind::Binary;
        default:
            return OdbcKind::Text;
    }
}

template <class T>
std::optional<T> readFixed(const OdbcHandle& statement, SQLUSMALLINT number, SQLSMALLINT cType) {
    T value{};
    SQLLEN indicator = 0;
    statement.check(SQLGetData(statement.get(), number, cType, &value, sizeof value, &indicator));
    if (indicator == SQL_NULL_DATA) return std::nullopt;
    return value;
}

// Reads a value of any length piece by piece; text pieces end in a terminator that is not data.
template <class Out>
std::optional<Out> readChunks(const OdbcHandle& statement, SQLUSMALLINT number, SQLSMALLINT cType) {
    using Unit = typename Out::value_type;
    constexpr size_t kUnits = kChunkBytes / sizeof(Unit);
    const size_t room = cType == SQL_C_BINARY ? kUnits : kUnits - 1;
    Unit buffer[kUnits];
    Out out;
    for (;;) {
        SQLLEN indicator = 0;
        const SQLRETURN rc =
            SQLGetData(statement.get(), number, cType, buffer, sizeof buffer, &indicator);
        if (rc == SQL_NO_DATA) break;
        statement.check(rc);
        if (indicator == SQL_NULL_DATA) return std::nullopt;
        const bool truncated =
            indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) / sizeof(Unit) > room;
        out.insert(out.end(), buffer,
                   buffer + (truncated ? room : static_cast<size_t>(indicator) / sizeof(Unit)));
        if (rc == SQL_SUCCESS) break;
    }
    return out;
}

template <class T, class F>
Value mapped(std::optional<T> value, F convert) {
    if (!value) return std::monostate{};
    return convert(std::move(*value));
}

}  // namespace

DateTime dateTime(const SQL_TIMESTAMP_STRUCT& t) {
    return {t.year, t.month, t.day, t.hour, t.minute, t.second};
}

OdbcColumn describeColumn(const OdbcHandle& statement, SQLUSMALLINT number) {
    SQLWCHAR name[256];
    SQLSMALLINT length = 0, type = 0, digits = 0, nullable = 0;
    SQLULEN size = 0;
    statement.check(SQLDescribeColW(statement.get(), number, name, sizeof name / sizeof name[0],
                                    &length, &type, &size, &digits, &nullable));
    const size_t units = std::clamp<SQLSMALLINT>(length, 0, 255);
    return {toUtf8({reinterpret_cast<const char16_t*>(name), units}), kindOf(type), type, size};
}

Value readColumn(const OdbcHandle& statement, SQLUSMALLINT number, OdbcKind kind) {
    switch (kind) {
        case OdbcKind::Integer:
            return mapped(readFixed<SQLBIGINT>(statement, number, SQL_C_SBIGINT),
                          [](SQLBIGINT i) { return Value(int64_t{i}); });
        case OdbcKind::Bit:
            return mapped(readFixed<unsigned char>(statement, number, SQL_C_BIT),
                          [](unsigned char b) { return Value(b != 0); });
        case OdbcKind::Timestamp:
            return mapped(readFixed<SQL_TIMESTAMP_STRUCT>(statement, number, SQL_C_TYPE_TIMESTAMP),
                          [](const SQL_TIMESTAMP_STRUCT& t) { return Value(dateTime(t)); });
        case OdbcKind::Decimal:
            return mapped(readChunks<std::string>(statement, number, SQL_C_CHAR),
                          [](const std::string& s) { return decimalValue(s); });
        case OdbcKind::Binary:
            return mapped(readChunks<Bytes>(statement, number, SQL_C_BINARY),
                          [](Bytes b) { return Value(std::move(b)); });
        case OdbcKind::Text:
            break;
    }
    return mapped(readChunks<std::u16string>(statement, number, SQL_C_WCHAR),
                  [](const std::u16string& s) { return Value(toUtf8(s)); });
}

}  // namespace db
