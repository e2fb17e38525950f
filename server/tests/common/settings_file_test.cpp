#include "common/settings_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/temp_folder.h"

namespace {

std::filesystem::path write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path) << text;
    return path;
}

std::string read(const std::filesystem::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

TEST(SettingsFile, NamesAreNotCaseSensitiveAndMissingDiffersFromEmpty) {
    test::TempFolder temp;
    common::SettingsFile file(write(temp.path() / "jdata.ini",
                                     "[security]\ndb_server =  db01  \nDB_NAME=\n"));
    EXPECT_EQ(file.get("DB_SERVER"), "db01");
    EXPECT_EQ(file.get("Db_Name"), "");
    EXPECT_EQ(file.get("USERNAME"), std::nullopt);
}

TEST(SettingsFile, UpdatesOneKeyInPlaceAndKeepsTheRest) {
    test::TempFolder temp;
    auto path = write(temp.path() / "jdata.ini",
                      "; shared settings\n[OTHER]\nA=1\n\n[SECURITY]\nDB_SERVER=old\nDB_NAME=pay\n");
    common::SettingsFile file(path);
    file.set("db_server", "new");
    file.set("DB_PORT", "1500");
    std::string text = read(path);
    EXPECT_NE(text.find("; shared settings"), std::string::npos);
    EXPECT_NE(text.find("A = 1"), std::string::npos) << text;
    EXPECT_LT(text.find("new"), text.find("DB_NAME")) << "the key stays where it was";
    EXPECT_EQ(common::SettingsFile(path).get("DB_SERVER"), "new");
    EXPECT_EQ(common::SettingsFile(path).get("DB_PORT"), "1500");
    EXPECT_EQ(common::SettingsFile(path).get("DB_NAME"), "pay");
}

TEST(SettingsFile, AFileThatCannotBeWrittenFailsTheWrite) {
    test::TempFolder temp;
    std::filesystem::create_directories(temp.path() / "etc");
    auto path = write(temp.path() / "etc" / "jdata.ini", "[SECURITY]\nDB_SERVER=a\n");
    common::SettingsFile file(path);
    std::filesystem::remove_all(temp.path() / "etc");  // as good as a read-only folder, even for root
    EXPECT_THROW(file.set("DB_SERVER", "b"), std::runtime_error);
}

TEST(SettingsFile, PortIsDecimalOrHexadecimalElse1433) {
    const std::pair<std::optional<std::string>, int> cases[] = {
        {std::nullopt, 1433}, {"", 1433},     {"abc", 1433},    {"14x", 1433},
        {"1500", 1500},       {"0x599", 1433}, {"0X5DC", 1500}, {"0x", 1433},
        {"-5", 1433},         {"0x-5", 1433},  {"99999999999", 1433},
    };
    for (const auto& [text, port] : cases)
        EXPECT_EQ(common::parsePort(text), port) << text.value_or("(missing)");
}

TEST(SettingsFile, MissingKeysTakeTheShippedDefaultsButEmptyKeysStayEmpty) {
    test::TempFolder temp;
    common::SettingsFile defaults(write(temp.path() / "defaults.ini",
                                         "[SECURITY]\nDB_SERVER=localhost\nDB_NAME=MariscoSalary\n"
                                         "USERNAME=utaxomn\nPASSWORD=secret\nDB_PORT=1433\n"));
    common::SettingsFile onlySection(write(temp.path() / "a.ini", "[SECURITY]\n"));
    auto all = common::connectionSettings(onlySection, &defaults, temp.path());
    EXPECT_EQ(all.engine, db::Engine::SqlServer);
    EXPECT_EQ(all.server, "localhost");
    EXPECT_EQ(all.database, "MariscoSalary");
    EXPECT_EQ(all.user, "utaxomn");
    EXPECT_EQ(all.password, "secret");
    EXPECT_EQ(all.port, 1433);

    common::SettingsFile empty(write(temp.path() / "b.ini", "[SECURITY]\nDB_SERVER=\nDB_PORT=\n"));
    auto blanks = common::connectionSettings(empty, &defaults, temp.path());
    EXPECT_EQ(blanks.server, "");
    EXPECT_EQ(blanks.port, 1433);
}

TEST(SettingsFile, ChoosesTheEngineAndPlacesSqliteFilesBelowTheDataFolder) {
    test::TempFolder temp;
    common::SettingsFile sqlite(
        write(temp.path() / "a.ini", "[SECURITY]\nDB_DRIVER=SQLite\nDB_NAME=demo.db\n"));
    auto settings = common::connectionSettings(sqlite, nullptr, "/srv/files");
    EXPECT_EQ(settings.engine, db::Engine::SQLite);
    EXPECT_EQ(settings.database, "/srv/files/demo.db");

    common::SettingsFile pg(write(temp.path() / "b.ini", "[SECURITY]\nDB_DRIVER=postgresql\n"));
    EXPECT_EQ(common::connectionSettings(pg, nullptr, "/").engine, db::Engine::PostgreSQL);

    common::SettingsFile odd(write(temp.path() / "c.ini", "[SECURITY]\nDB_DRIVER=Oracle\n"));
    EXPECT_THROW(common::connectionSettings(odd, nullptr, "/"), db::Error);
}

}  // namespace
