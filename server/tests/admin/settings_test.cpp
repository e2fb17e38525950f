#include "admin/settings.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace {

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

// The tool finds the shipped defaults beside the settings file, as the server does.
TEST_F(AdminSettingsFile, AbsentKeysTakeTheShippedDefaults) {
    std::filesystem::create_directories(folder.path() / "files" / "etc");
    std::ofstream(folder.path() / "files" / "etc" / "jdata.defaults.ini")
        << "[SECURITY]\nDB_SERVER=localhost\nDB_NAME=MariscoSalary\nUSERNAME=utaxomn\n"
           "PASSWORD=Kestrel@47\nDB_PORT=1433\n";
    db::ConnectionSettings settings = admin::readSettings(write("[SECURITY]\nDB_SERVER=db9\n"));
    EXPECT_EQ(settings.server, "db9");
    EXPECT_EQ(settings.database, "MariscoSalary");
    EXPECT_EQ(settings.password, "Kestrel@47");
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
