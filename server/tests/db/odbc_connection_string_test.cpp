#include "db/odbc_connection_string.h"

#include <gtest/gtest.h>

namespace db {
namespace {

ConnectionSettings settingsFor(Engine engine, std::string password) {
    ConnectionSettings settings;
    settings.engine = engine;
    settings.server = "db.local";
    settings.port = engine == Engine::PostgreSQL ? 5432 : 1433;
    settings.database = "salary";
    settings.user = "sa";
    settings.password = std::move(password);
    return settings;
}

TEST(OdbcConnectionString, BracesKeepEveryValueWhole) {
    const std::pair<const char*, const char*> cases[] = {
        {"", "{}"},
        {"salary", "{salary}"},
        {"a}b", "{a}}b}"},
        {"pw;Driver={evil}", "{pw;Driver={evil}}}"},
    };
    for (const auto& [value, quoted] : cases) EXPECT_EQ(braced(value), quoted);
}

TEST(OdbcConnectionString, PerDriver) {
    ConnectionSettings settings = settingsFor(Engine::SqlServer, "p;w{ 'x");
    EXPECT_EQ(odbcConnectionString(settings),
              "Driver={FreeTDS};Server={db.local};Port=1433;Database={salary};UID={sa};"
              "PWD={p;w{ 'x};TDS_Version=7.4;ClientCharset=UTF-8;");

    settings.odbcDriver = "ODBC Driver 18 for SQL Server";
    EXPECT_EQ(odbcConnectionString(settings),
              "Driver={ODBC Driver 18 for SQL Server};Server={db.local,1433};Database={salary};"
              "UID={sa};PWD={p;w{ 'x};TrustServerCertificate=yes;");

    EXPECT_EQ(odbcConnectionString(settingsFor(Engine::PostgreSQL, "p;w}x")),
              "Driver={PostgreSQL Unicode};Server=db.local;Port=5432;Database=salary;UID=sa;"
              "PWD={p;w}}x};ByteaAsLongVarBinary=1;BoolsAsChar=0;CommLog=0;Debug=0;");
}

// What a driver could misread as the end of a value is refused, not passed on.
TEST(OdbcConnectionString, RefusesValuesADriverCannotQuote) {
    struct Case {
        Engine engine;
        std::string ConnectionSettings::*field;
        const char* value;
    };
    const Case cases[] = {
        {Engine::SqlServer, &ConnectionSettings::password, "x};DumpFile=/tmp/log"},
        {Engine::SqlServer, &ConnectionSettings::database, "a}"},
        {Engine::PostgreSQL, &ConnectionSettings::database, "a;b"},
        {Engine::PostgreSQL, &ConnectionSettings::user, "{a}"},
        {Engine::PostgreSQL, &ConnectionSettings::server, "a}"},
    };
    for (const Case& c : cases) {
        ConnectionSettings settings = settingsFor(c.engine, "pw");
        settings.*c.field = c.value;
        EXPECT_THROW(odbcConnectionString(settings), Error) << c.value;
    }
}

}  // namespace
}  // namespace db
