#include "admin/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace {

TEST(AdminSettings, PortIsDecimalOrHexadecimalElse1433) {
    struct Case {
        const char* text;
        int port;
    } cases[] = {
        {"5432", 5432}, {"0x599", 1433}, {"0X1F90", 8080}, {"", 1433},     {"abc", 1433},
        {"12ab", 1433}, {"0x", 1433},    {"-5", 1433},     {"0xzz", 1433}, {"99999999999", 1433},
    };
    for (const Case& c : cases) EXPECT_EQ(admin::parsePort(c.text), c.port) << '"' << c.text << '"';
}

TEST(AdminSettings, DriverNamesTheEngine) {
    EXPECT_EQ(admin::parseDriver(""), db::Engine::SqlServer);
    EXPECT_EQ(admin::parseDriver("SQL Server"), db::Engine::SqlServer);
    EXPECT_EQ(admin::parseDriver("postgresql"), db::Engine::PostgreSQL);
    EXPECT_EQ(admin::parseDriver("SQLite"), db::Engine::SQLite);
    EXPECT_THROW(admin::parseDriver("MySQL"), std::runtime_error);
}

class AdminSettingsFile : public testing::Test {
  protected:
    std::filesystem::path write(const std::string& text) {
        std::filesystem::path ini = folder.path() / "files" / "etc" / "jdata.ini";
        std::filesystem::create_directories(ini.parent_path());
        std::ofstream(ini) << text;
        return ini;
    }
    test::TempFolder folder;
};

TEST_F(AdminSettingsFile, AbsentKeysTakeTheServerDefaults) {
    db::ConnectionSettings settings = admin::readSettings(write("[SECURITY]\n"));
    EXPECT_EQ(settings.engine, db::Engine::SqlServer);
    EXPECT_EQ(settings.server, "localhost");
    EXPECT_EQ(settings.database, "MariscoSalary");
    EXPECT_EQ(settings.user, "utaxomn");
    EXPECT_EQ(settings.password, "Kestrel@47");
    EXPECT_EQ(settings.port, 1433);
    EXPECT_EQ(settings.odbcDriver, "");
}

TEST_F(AdminSettingsFile, KeysAreReadWithoutRegardToCaseAndBlanks) {
    db::ConnectionSettings settings = admin::readSettings(
        write("[security]\ndb_driver = PostgreSQL\nDb_Server =  db.local \nDB_NAME=\n"
              "username=salary\nPASSWORD=p;w\nDB_PORT=0x1538\nODBC_DRIVER=PostgreSQL Unicode\n"));
    EXPECT_EQ(settings.engine, db::Engine::PostgreSQL);
    EXPECT_EQ(settings.server, "db.local");
    EXPECT_EQ(settings.database, "");  // present but empty: no default
    EXPECT_EQ(settings.user, "salary");
    EXPECT_EQ(settings.password, "p;w");
    EXPECT_EQ(settings.port, 5432);
    EXPECT_EQ(settings.odbcDriver, "PostgreSQL Unicode");
}

TEST_F(AdminSettingsFile, SqliteFileIsRelativeToTheFilesFolder) {
    auto relative =
        admin::readSettings(write("[SECURITY]\nDB_DRIVER=SQLite\nDB_NAME=data/demo.db\n"));
    EXPECT_EQ(relative.database, (folder.path() / "files" / "data" / "demo.db").string());
    auto absolute = admin::readSettings(write("[SECURITY]\nDB_DRIVER=SQLite\nDB_NAME=/srv/x.db\n"));
    EXPECT_EQ(absolute.database, "/srv/x.db");
}

TEST_F(AdminSettingsFile, MissingFileIsAnError) {
    EXPECT_THROW(admin::readSettings(folder.path() / "none.ini"), std::runtime_error);
}

}  // namespace
