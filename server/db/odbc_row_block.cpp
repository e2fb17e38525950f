#include "db/odbc_row_block.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "db/utf16.h"

namespace db {
namespace {

// A block's buffers stay small; beyond some hundred rows a block saves no more calls.
constexpr size_t kBlockBytes = 256 * 1024;
constexpr size_t kMaxBlockRows = 256;
// Longer declared text is read with SQLGetData rather than reserve a buffer of its size.
constexpr SQLULEN kMaxBoundCharacters = 1000;
constexpr SQLULEN kMaxBoundBytes = 8000;
// Room for any decimal the engines hold (38 digits), its sign and point.
constexpr SQLLEN kDecimalBytes = 64;

bool isLongType(SQLSMALLINT sqlType) {
    return sqlType == SQL_LONGVARCHAR || sqlType == SQL_WLONGVARCHAR ||
           sqlType == SQL_LONGVARBINARY;
}

// A value of these may overflow its buffer.
bool isVariable(OdbcKind kind) {
    return kind == OdbcKind::Decimal || kind == OdbcKind::Text || kind == OdbcKind::Binary;
}

template <class T>
T fixedAt(const unsigned char* cell) {
    T value;
    std::memcpy(&value, cell, sizeof value);
    return value;
}

}  // namespace

OdbcRowBlock::Column OdbcRowBlock::planned(const OdbcColumn& column) const {
    Column c;
    c.kind = column.kind;
    auto bindAs = [&](SQLSMALLINT cType, SQLLEN width, SQLLEN terminator) {
        c.cType = cType;
        c.width = width;
        c.room = width - terminator;
        return c;
    };
    switch (column.kind) {
        case OdbcKind::Integer:
            return bindAs(SQL_C_SBIGINT, sizeof(SQLBIGINT), 0);
        case OdbcKind::Bit:
            return bindAs(SQL_C_BIT, 1, 0);
        case OdbcKind::Timestamp:
            return bindAs(SQL_C_TYPE_TIMESTAMP, sizeof(SQL_TIMESTAMP_STRUCT), 0);
        default:
            break;
    }
    // A value that overflows its buffer is read again with SQLGetData, which the driver must
    // allow on a bound column.
    const bool sized = column.size > 0 && !isLongType(column.sqlType);
    if ((getData_ & SQL_GD_BOUND) == 0) return c;
    if (column.kind == OdbcKind::Decimal) return bindAs(SQL_C_CHAR, kDecimalBytes, 1);
    if (column.kind == OdbcKind::Binary && sized && column.size <= kMaxBoundBytes)
        return bindAs(SQL_C_BINARY, static_cast<SQLLEN>(column.size), 0);
    if (column.kind != OdbcKind::Text || !sized || column.size > kMaxBoundCharacters) return c;
    // Sizes count characters: two UTF-16 units each beyond the basic plane.
    const auto characters = static_cast<SQLLEN>(column.size);
    return bindAs(SQL_C_WCHAR, (characters * 2 + 1) * 2, 2);
}

void OdbcRowBlock::setRows(size_t wanted) {
    SQLULEN rows = wanted;
    if (rows != rows_) {
        const SQLRETURN rc = SQLSetStmtAttr(statement_.get(), SQL_ATTR_ROW_ARRAY_SIZE,
                                            attributeValue(rows), SQL_IS_UINTEGER);
        if (!SQL_SUCCEEDED(rc)) {
            rows = 1;  // refused: a row at a time, the default
            SQLSetStmtAttr(statement_.get(), SQL_ATTR_ROW_ARRAY_SIZE, attributeValue(1),
                           SQL_IS_UINTEGER);
        } else if (rc == SQL_SUCCESS_WITH_INFO) {
            // The driver took a size of its own.
            statement_.check(SQLGetStmtAttr(statement_.get(), SQL_ATTR_ROW_ARRAY_SIZE, &rows,
                                            SQL_IS_UINTEGER, nullptr));
        }
        rows_ = std::max<SQLULEN>(rows, 1);
    }
    statement_.check(
        SQLSetStmtAttr(statement_.get(), SQL_ATTR_ROWS_FETCHED_PTR, &fetched_, SQL_IS_POINTER));
}

void OdbcRowBlock::bind(const std::vector<OdbcColumn>& columns) {
    statement_.check(SQLFreeStmt(statement_.get(), SQL_UNBIND));
    clear();
    columns_.clear();
    // Without SQL_GD_ANY_COLUMN, SQLGetData reads only columns after the last bound one.
    bool mayBind = true;
    size_t rowBytes = 0;
    bool allBound = true, anyVariable = false;
    for (const OdbcColumn& column : columns) {
        Column c = planned(column);
        if (!mayBind) c.width = 0;
        if (c.width == 0) {
            allBound = false;
            mayBind = mayBind && (getData_ & SQL_GD_ANY_COLUMN) != 0;
        }
        anyVariable = anyVariable || (c.width > 0 && isVariable(c.kind));
        rowBytes += static_cast<size_t>(c.width) + sizeof(SQLLEN);
        columns_.push_back(std::move(c));
    }
    // A block needs every value in a buffer, and SQLGetData within a block (SQLSetPos) for a
    // value that overflows its own.
    const bool block = allBound && (!anyVariable || (getData_ & SQL_GD_BLOCK) != 0);
    setRows(block
                ? std::clamp<size_t>(kBlockBytes / std::max<size_t>(rowBytes, 1), 1, kMaxBlockRows)
                : 1);
    for (size_t i = 0; i < columns_.size(); ++i) {
        Column& c = columns_[i];
        if (c.width == 0) continue;
        c.data.resize(static_cast<size_t>(c.width) * rows_);
        c.lengths.resize(rows_);
        statement_.check(SQLBindCol(statement_.get(), static_cast<SQLUSMALLINT>(i + 1), c.cType,
                                    c.data.data(), c.width, c.lengths.data()));
    }
}

void OdbcRowBlock::read(std::vector<Value>& values) {
    for (size_t i = 0; i < columns_.size(); ++i) {
        values[i] = cell(i, static_cast<SQLUSMALLINT>(i + 1));
    }
    ++at_;
}

Value OdbcRowBlock::cell(size_t column, SQLUSMALLINT number) {
    const Column& c = columns_[column];
    if (c.width == 0) return readColumn(statement_, number, c.kind);
    const SQLLEN length = c.lengths[at_];
    if (length == SQL_NULL_DATA) return std::monostate{};
    if (length == SQL_NO_TOTAL || length > c.room) {
        if (rows_ > 1) {
            statement_.check(SQLSetPos(statement_.get(), static_cast<SQLSETPOSIROW>(at_ + 1),
                                       SQL_POSITION, SQL_LOCK_NO_CHANGE));
        }
        return readColumn(statement_, number, c.kind);
    }
    const unsigned char* at = c.data.data() + static_cast<size_t>(c.width) * at_;
    const auto bytes = static_cast<size_t>(length);
    switch (c.kind) {
        case OdbcKind::Integer:
            return int64_t{fixedAt<SQLBIGINT>(at)};
        case OdbcKind::Bit:
            return *at != 0;
        case OdbcKind::Timestamp:
            return dateTime(fixedAt<SQL_TIMESTAMP_STRUCT>(at));
        case OdbcKind::Decimal:
            return decimalValue({reinterpret_cast<const char*>(at), bytes});
        case OdbcKind::Binary:
            return Bytes(at, at + bytes);
        case OdbcKind::Text:
            break;
    }
    std::u16string units(bytes / sizeof(char16_t), u'\0');
    std::memcpy(units.data(), at, units.size() * sizeof(char16_t));
    return toUtf8(units);
}

}  // namespace db
