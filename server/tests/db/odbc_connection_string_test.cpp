#include "db/odbc_connection_string.h"

#include <gtest/gtest.h>

namespace db {
namespace {

ConnectionSettings settingsFor(std::string password) {
    ConnectionSettings settings;
    settings.server = "db.local";
    settings.port = 1433;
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
    ConnectionSettings settings = settingsFor("p;w{ 'x");
    EXPECT_EQ(odbcConnectionString(settings),
              "Driver={FreeTDS};Server={db.local};Port=1433;Database={salary};UID={sa};"
              "PWD={p;w{ 'x};TDS_Version=7.4;ClientCharset=UTF-8;Encryption=request;");
    // The same settings as the README's freetds.conf example gives FreeTDS's own tools.
    settings.encryption = "require";
    EXPECT_TRUE(odbcConnectionString(settings).ends_with(
        "TDS_Version=7.4;ClientCharset=UTF-8;Encryption=require;"));
    for (const char* level : {"yes", "require;Port=1", "strict"}) {
        settings.encryption = level;
        EXPECT_THROW(odbcConnectionString(settings), Error) << level;
    }
    settings.encryption.clear();

    settings.odbcDriver = "ODBC Driver 18 for SQL Server";
    EXPECT_EQ(odbcConnectionString(settings),
              "Driver={ODBC Driver 18 for SQL Server};Server={db.local,1433};Database={salary};"
              "UID={sa};PWD={p;w{ 'x};TrustServerCertificate=no;");
    // A self-signed certificate of the office's own, when the settings say so.
    settings.trustServerCertificate = true;
    EXPECT_TRUE(odbcConnectionString(settings).ends_with(";TrustServerCertificate=yes;"));
}

// PostgreSQL through psqlODBC, which the tests use to run this engine.
TEST(OdbcConnectionString, PostgresThroughPsqlOdbc) {
    ConnectionSettings settings = settingsFor("p;w{ 'x");
    settings.engine = Engine::PostgreSQL;
    settings.port = 5432;
    settings.odbcDriver = "PostgreSQL Unicode";
    EXPECT_EQ(odbcConnectionString(settings),
              "Driver={PostgreSQL Unicode};Server=db.local;Port=5432;Database=salary;UID=sa;"
              "PWD={p;w{ 'x};ByteaAsLongVarBinary=1;BoolsAsChar=0;CommLog=0;Debug=0;");
    for (const char* database : {"a;Driver=x", "{a", "a}"}) {
        settings.database = database;
        EXPECT_THROW(odbcConnectionString(settings), Error) << database;
    }
}

// What a driver could misread as the end of a value is refused, not passed on.
TEST(OdbcConnectionString, RefusesValuesADriverCannotQuote) {
    struct Case {
        std::string ConnectionSettings::*field;
        const char* value;
    };
    const Case cases[] = {
        {&ConnectionSettings::password, "x};DumpFile=/tmp/log"},
        {&ConnectionSettings::database, "a}"},
        {&ConnectionSettings::user, "{a}"},
        {&ConnectionSettings::server, "a}"},
    };
    for (const Case& c : cases) {
        ConnectionSettings settings = settingsFor("pw");
        settings.*c.field = c.value;
        EXPECT_THROW(odbcConnectionString(settings), Error) << c.value;
    }
}

}  // namespace
}  // namespace db
