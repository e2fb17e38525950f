#include "db/odbc_statement.h"

#include "db/errors.h"
#include "db/odbc_connection.h"
#include "db/utf16.h"

namespace db {
namespace {

SQLWCHAR* wide(std::u16string& text) {
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

}  // namespace

OdbcStatement::OdbcStatement(const OdbcConnection& connection, const std::string& sql, bool prepare)
    : connection_(connection),
      statement_(SQL_HANDLE_STMT, connection.handle()),
      prepared_(prepare),
      sql_(toUtf16(sql)),
      parameters_(statement_),
      rows_(statement_, connection.getDataExtensions()) {
    if (!prepared_) return;
    statement_.check(
        SQLPrepareW(statement_.get(), wide(sql_), static_cast<SQLINTEGER>(sql_.size())));
    sql_ = {};
}

void OdbcStatement::check(SQLRETURN rc) const {
    if (SQL_SUCCEEDED(rc) || rc == SQL_NO_DATA) return;
    if (statement_.lostToLocks()) statement_.check(rc);  // a LockConflict, whatever its state
    // HYT00: the driver's own timeout; 57014: PostgreSQL cancelled the statement for it.
    const std::string state = statement_.sqlState();
    if (timeout_.count() > 0 && (state == "HYT00" || state == "57014")) {
        throw TimeoutError("The statement timed out after " + std::to_string(timeout_.count()) +
                           " s: " + statement_.diagnostics());
    }
    statement_.check(rc);
}

void OdbcStatement::applyTimeout() {
    const std::chrono::seconds wanted = connection_.statementTimeout();
    if (wanted == timeout_) return;
    statement_.check(SQLSetStmtAttr(statement_.get(), SQL_ATTR_QUERY_TIMEOUT,
                                    attributeValue(static_cast<SQLULEN>(wanted.count())),
                                    SQL_IS_UINTEGER));
    timeout_ = wanted;
}

void OdbcStatement::start(const std::vector<const Value*>& values) {
    applyTimeout();
    parameters_.bind(values);
    if (prepared_) {
        check(SQLExecute(statement_.get()));
    } else {
        check(SQLExecDirectW(statement_.get(), wide(sql_), static_cast<SQLINTEGER>(sql_.size())));
    }
}

std::vector<std::string> OdbcStatement::columnNames() {
    // Row counts of earlier statements in a batch (SQL Server triggers, for one) come first.
    SQLSMALLINT count = 0;
    check(SQLNumResultCols(statement_.get(), &count));
    while (count == 0) {
        const SQLRETURN rc = SQLMoreResults(statement_.get());
        if (rc == SQL_NO_DATA) break;
        check(rc);
        check(SQLNumResultCols(statement_.get(), &count));
    }
    std::vector<OdbcColumn> columns;
    for (SQLUSMALLINT i = 1; i <= count; ++i) columns.push_back(describeColumn(statement_, i));
    rows_.bind(columns);
    std::vector<std::string> names;
    for (OdbcColumn& column : columns) names.push_back(std::move(column.name));
    return names;
}

bool OdbcStatement::fetch(std::vector<Value>& values) {
    if (!rows_.hasRow()) {
        const SQLRETURN rc = SQLFetch(statement_.get());
        if (rc == SQL_NO_DATA) return false;
        check(rc);
        rows_.fetched();
        if (!rows_.hasRow()) return false;
    }
    rows_.read(values);
    return true;
}

int64_t OdbcStatement::changedRows() {
    SQLLEN rows = 0;
    check(SQLRowCount(statement_.get(), &rows));
    return rows < 0 ? 0 : rows;  // -1: not a data change
}

void OdbcStatement::finish() noexcept {
    // Closes the cursor, dropping unread rows, so that the handle can run again.
    SQLFreeStmt(statement_.get(), SQL_CLOSE);
    rows_.clear();
}

}  // namespace db
