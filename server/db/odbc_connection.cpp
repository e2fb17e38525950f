#include "db/odbc_connection.h"

#include "db/columns.h"
#include "db/named_params.h"
#include "db/odbc_columns.h"
#include "db/odbc_connection_string.h"
#include "db/odbc_parameters.h"
#include "db/utf16.h"

namespace db {
namespace {

constexpr SQLULEN kLoginTimeoutSeconds = 10;

std::string engineName(Engine engine) {
    return engine == Engine::PostgreSQL ? "PostgreSQL" : "SQL Server";
}

SQLWCHAR* wide(std::u16string& text) {
    return reinterpret_cast<SQLWCHAR*>(text.data());
}

// Row counts of earlier statements in a batch (SQL Server triggers, for one) come first.
SQLSMALLINT skipToRows(const OdbcHandle& statement) {
    SQLSMALLINT count = 0;
    statement.check(SQLNumResultCols(statement.get(), &count));
    while (count == 0) {
        const SQLRETURN rc = SQLMoreResults(statement.get());
        if (rc == SQL_NO_DATA) break;
        statement.check(rc);
        statement.check(SQLNumResultCols(statement.get(), &count));
    }
    return count;
}

}  // namespace

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC's SQLWCHAR is UTF-16");

OdbcConnection::OdbcConnection(const ConnectionSettings& settings)
    : dialect_(settings.engine), environment_(SQL_HANDLE_ENV, SQL_NULL_HANDLE) {
    environment_.check(
        SQLSetEnvAttr(environment_.get(), SQL_ATTR_ODBC_VERSION, attributeValue(SQL_OV_ODBC3), 0));
    connection_ = OdbcHandle(SQL_HANDLE_DBC, environment_.get());
    connection_.check(SQLSetConnectAttr(connection_.get(), SQL_ATTR_LOGIN_TIMEOUT,
                                        attributeValue(kLoginTimeoutSeconds), SQL_IS_UINTEGER));
    std::u16string text = toUtf16(odbcConnectionString(settings));
    const SQLRETURN rc = SQLDriverConnectW(connection_.get(), nullptr, wide(text),
                                           static_cast<SQLSMALLINT>(text.size()), nullptr, 0,
                                           nullptr, SQL_DRIVER_NOPROMPT);
    connection_.check(rc, "Cannot connect to " + engineName(settings.engine) + " at " +
                              settings.server + ":" + std::to_string(settings.port));
    connected_ = true;
}

OdbcConnection::~OdbcConnection() {
    if (connected_) SQLDisconnect(connection_.get());
}

OdbcHandle OdbcConnection::run(const std::string& sql, const Params& params) {
    const PositionalSql positional = toPositional(sql);
    const std::vector<const Value*> values = orderedValues(positional, params);
    OdbcHandle statement(SQL_HANDLE_STMT, connection_.get());
    const OdbcParameters bound(statement, values);
    std::u16string text = toUtf16(positional.sql);
    statement.check(
        SQLExecDirectW(statement.get(), wide(text), static_cast<SQLINTEGER>(text.size())));
    return statement;
}

ResultSet OdbcConnection::query(const std::string& sql, const Params& params) {
    const OdbcHandle statement = run(sql, params);
    const SQLSMALLINT count = skipToRows(statement);
    ResultSet result;
    std::vector<OdbcKind> kinds;
    for (SQLUSMALLINT i = 1; i <= count; ++i) {
        OdbcColumn column = describeColumn(statement, i);
        result.columns.push_back(std::move(column.name));
        kinds.push_back(column.kind);
    }
    const auto columns =
        std::make_shared<const Columns>(result.columns, dialect_.moneyAsScaledInteger());
    for (SQLRETURN rc; (rc = SQLFetch(statement.get())) != SQL_NO_DATA;) {
        statement.check(rc);
        std::vector<Value> values;
        values.reserve(kinds.size());
        for (SQLUSMALLINT i = 1; i <= count; ++i) {
            values.push_back(readColumn(statement, i, kinds[i - 1]));
        }
        result.rows.emplace_back(columns, std::move(values));
    }
    return result;
}

int64_t OdbcConnection::execute(const std::string& sql, const Params& params) {
    const OdbcHandle statement = run(sql, params);
    SQLLEN rows = 0;
    statement.check(SQLRowCount(statement.get(), &rows));
    return rows < 0 ? 0 : rows;  // -1: not a data change
}

int64_t OdbcConnection::lastInsertId() {
    const ResultSet result = query(dialect_.lastInsertIdSql());
    if (result.rows.empty() || result.rows.front().isNull(result.columns.front())) {
        throw Error("No row with a generated id has been inserted on this connection");
    }
    return result.rows.front().integer(result.columns.front());
}

void OdbcConnection::setAutocommit(bool on) {
    connection_.check(SQLSetConnectAttr(connection_.get(), SQL_ATTR_AUTOCOMMIT,
                                        attributeValue(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF),
                                        SQL_IS_UINTEGER));
}

void OdbcConnection::endTransaction(SQLSMALLINT completion) {
    connection_.check(SQLEndTran(SQL_HANDLE_DBC, connection_.get(), completion));
    setAutocommit(true);
}

void OdbcConnection::begin() {
    setAutocommit(false);
}
void OdbcConnection::commit() {
    endTransaction(SQL_COMMIT);
}
void OdbcConnection::rollback() {
    endTransaction(SQL_ROLLBACK);
}

}  // namespace db
