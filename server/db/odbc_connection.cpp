#include "db/odbc_connection.h"

#include <cstdlib>

#include "db/odbc_connection_string.h"
#include "db/odbc_statement.h"
#include "db/utf16.h"

namespace db {
namespace {

constexpr SQLULEN kLoginTimeoutSeconds = 10;

// The tests reach this engine through psqlODBC, which allows SQLGetData on bound columns, in any
// order, within blocks. FreeTDS allows only the last (SQL_GD_BLOCK alone), so SQL Server's rows
// come a row at a time, read value by value: SALARY_TEST_ODBC_GETDATA, a number, narrows what the
// driver allows to what another driver would, so that the tests walk that driver's path here.
SQLUINTEGER testedGetDataExtensions() {
    const char* mask = std::getenv("SALARY_TEST_ODBC_GETDATA");
    if (mask == nullptr || *mask == '\0') return ~SQLUINTEGER{0};
    return static_cast<SQLUINTEGER>(std::strtoul(mask, nullptr, 0));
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
    const SQLRETURN rc = SQLDriverConnectW(
        connection_.get(), nullptr, reinterpret_cast<SQLWCHAR*>(text.data()),
        static_cast<SQLSMALLINT>(text.size()), nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT);
    const char* engine = settings.engine == Engine::PostgreSQL ? "PostgreSQL" : "SQL Server";
    connection_.check(rc, std::string("Cannot connect to ") + engine + " at " + settings.server +
                              ":" + std::to_string(settings.port));
    connected_ = true;
    connection_.check(SQLGetInfoW(connection_.get(), SQL_GETDATA_EXTENSIONS, &getData_,
                                  sizeof getData_, nullptr));
    getData_ &= testedGetDataExtensions();
}

OdbcConnection::~OdbcConnection() {
    if (connected_) SQLDisconnect(connection_.get());
}

std::unique_ptr<EngineStatement> OdbcConnection::newStatement(const std::string& sql, Reuse reuse) {
    return std::make_unique<OdbcStatement>(*this, sql, reuse == Reuse::Many);
}

void OdbcConnection::setAutocommit(bool on) {
    connection_.check(SQLSetConnectAttr(connection_.get(), SQL_ATTR_AUTOCOMMIT,
                                        attributeValue(on ? SQL_AUTOCOMMIT_ON : SQL_AUTOCOMMIT_OFF),
                                        SQL_IS_UINTEGER));
}

void OdbcConnection::beginTransaction() {
    setAutocommit(false);
}

void OdbcConnection::commitTransaction() {
    endTransaction(SQL_COMMIT);
}

void OdbcConnection::rollbackTransaction() {
    endTransaction(SQL_ROLLBACK);
}

void OdbcConnection::endTransaction(SQLSMALLINT completion) {
    const SQLRETURN rc = SQLEndTran(SQL_HANDLE_DBC, connection_.get(), completion);
    if (SQL_SUCCEEDED(rc)) return setAutocommit(true);
    const std::string message = connection_.diagnostics();
    // Switching autocommit on commits whatever is open, so a failed commit is rolled back
    // first; autocommit is then restored whatever happens, as the next caller expects it.
    if (completion == SQL_COMMIT) SQLEndTran(SQL_HANDLE_DBC, connection_.get(), SQL_ROLLBACK);
    SQLSetConnectAttr(connection_.get(), SQL_ATTR_AUTOCOMMIT, attributeValue(SQL_AUTOCOMMIT_ON),
                      SQL_IS_UINTEGER);
    throw Error((completion == SQL_COMMIT ? "Commit failed: " : "Rollback failed: ") +
                (message.empty() ? "ODBC call failed with code " + std::to_string(rc) : message));
}

}  // namespace db
