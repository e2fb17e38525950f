#include "common/settings_file.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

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
    common::SettingsFile file(
        write(temp.path() / "jdata.ini", "[security]\ndb_server =  db01  \nDB_NAME=\n"));
    EXPECT_EQ(file.get("DB_SERVER"), "db01");
    EXPECT_EQ(file.get("Db_Name"), "");
    EXPECT_EQ(file.get("USERNAME"), std::nullopt);
}

TEST(SettingsFile, UpdatesOneKeyInPlaceAndKeepsTheRest) {
    test::TempFolder temp;
    auto path =
        write(temp.path() / "jdata.ini",
              "; shared settings\n[OTHER]\nA=1\n\n[SECURITY]\nDB_SERVER=old\nDB_NAME=pay\n");
    common::SettingsFile file(path);
    file.set("db_server", "new");
    file.set("DB_PORT", "1500");
    EXPECT_EQ(read(path),
              "; shared settings\n[OTHER]\nA=1\n\n[SECURITY]\nDB_SERVER=new\nDB_NAME=pay\n"
              "DB_PORT=1500\n");
    EXPECT_EQ(file.get("DB_PORT"), "1500");
}

TEST(SettingsFile, SavesAllKeysAtOnceKeepingTheFilesBytesAndReadsThemBack) {
    test::TempFolder temp;
    const std::string bom = "\xEF\xBB\xBF";
    auto path = write(temp.path() / "jdata.ini",
                      bom +
                          "; ฐานข้อมูล\r\n[Security]\r\nDB_DRIVER=SQLite\r\nDb_Server = old\r\n"
                          "[OTHER]\r\nDB_SERVER=other\r\n");
    common::SettingsFile file(path);
    file.update({{"DB_SERVER", "db02"}, {"DB_NAME", "เงินเดือน"}});
    EXPECT_EQ(read(path), bom +
                              "; ฐานข้อมูล\r\n[Security]\r\nDB_DRIVER=SQLite\r\nDb_Server = db02\r\n"
                              "DB_NAME = เงินเดือน\r\n[OTHER]\r\nDB_SERVER=other\r\n");
    for (const common::SettingsFile& reader : {std::move(file), common::SettingsFile(path)}) {
        EXPECT_EQ(reader.get("DB_SERVER"), "db02");
        EXPECT_EQ(reader.get("DB_NAME"), "เงินเดือน");
        EXPECT_EQ(reader.get("DB_DRIVER"), "SQLite");
    }
}

TEST(SettingsFile, ARefusedValueLeavesTheFileAsItWas) {
    test::TempFolder temp;
    const std::string before = "[SECURITY]\r\nDB_SERVER=a\r\nDB_NAME=b\r\n";
    auto path = write(temp.path() / "jdata.ini", before);
    common::SettingsFile file(path);
    EXPECT_THROW(file.update({{"DB_SERVER", "ok"}, {"DB_NAME", "x\n[EVIL]\nDB_DRIVER=SQLite"}}),
                 std::invalid_argument);
    EXPECT_EQ(read(path), before);
    EXPECT_EQ(file.get("DB_SERVER"), "a");
    for (const auto& entry : std::filesystem::directory_iterator(temp.path()))
        EXPECT_TRUE(entry.path().filename() == "jdata.ini" ||
                    entry.path().filename() == "jdata.ini.lock")
            << entry.path();
}

TEST(SettingsFile, KeepsThePermissionsAndWritesThroughASymbolicLink) {
    test::TempFolder temp;
    auto real = write(temp.path() / "real.ini", "[SECURITY]\nDB_SERVER=a\n");
    std::filesystem::permissions(real, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    auto link = temp.path() / "jdata.ini";
    std::filesystem::create_symlink(real, link);
    common::SettingsFile(link).set("DB_SERVER", "b");
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(read(real), "[SECURITY]\nDB_SERVER=b\n");
    EXPECT_EQ(std::filesystem::status(real).permissions(), std::filesystem::perms::owner_read |
                                                               std::filesystem::perms::owner_write |
                                                               std::filesystem::perms::group_read);
}

// Each writer checks after every save that its own key holds what it wrote: a writer that
// saved from a stale copy of the file would have put back an older value of the other's key.
bool saveRepeatedly(const std::filesystem::path& path, const std::string& key, int times) {
    for (int i = 0; i < times; ++i) {
        std::string value = key + "-" + std::to_string(i);
        common::SettingsFile(path).set(key, value);
        if (common::SettingsFile(path).get(key) != value) return false;
    }
    return true;
}

const char* kSettings =
    "[SECURITY]\nDB_DRIVER=SQLite\nDB_SERVER=s\nDB_NAME=n\nUSERNAME=u\nPASSWORD=p\nDB_PORT=1\n";

TEST(SettingsFileWriters, TwoThreadsSavingDifferentKeysLoseNothing) {
    test::TempFolder temp;
    auto path = write(temp.path() / "jdata.ini", kSettings);
    bool serverKept = false, nameKept = false;
    std::thread server([&] { serverKept = saveRepeatedly(path, "DB_SERVER", 200); });
    std::thread name([&] { nameKept = saveRepeatedly(path, "DB_NAME", 200); });
    server.join();
    name.join();
    EXPECT_TRUE(serverKept);
    EXPECT_TRUE(nameKept);
    EXPECT_EQ(read(path),
              "[SECURITY]\nDB_DRIVER=SQLite\nDB_SERVER=DB_SERVER-199\nDB_NAME=DB_NAME-199\n"
              "USERNAME=u\nPASSWORD=p\nDB_PORT=1\n");
}

TEST(SettingsFileWriters, TwoProcessesSavingDifferentKeysLoseNothing) {
    test::TempFolder temp;
    auto path = write(temp.path() / "jdata.ini", kSettings);
    std::vector<pid_t> children;
    for (const char* key : {"USERNAME", "DB_PORT"}) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) _exit(saveRepeatedly(path, key, 100) ? 0 : 1);
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_EQ(read(path),
              "[SECURITY]\nDB_DRIVER=SQLite\nDB_SERVER=s\nDB_NAME=n\nUSERNAME=USERNAME-99\n"
              "PASSWORD=p\nDB_PORT=DB_PORT-99\n");
}

TEST(SettingsFileWriters, AReaderDuringSavesNeverSeesAMissingKey) {
    test::TempFolder temp;
    auto path = write(temp.path() / "jdata.ini", kSettings);
    std::atomic<bool> done = false;
    std::thread writer([&] {
        saveRepeatedly(path, "DB_SERVER", 200);
        done = true;
    });
    int reads = 0, incomplete = 0;
    while (!done) {
        ++reads;
        try {
            common::SettingsFile file(path);
            for (const char* key :
                 {"DB_DRIVER", "DB_SERVER", "DB_NAME", "USERNAME", "PASSWORD", "DB_PORT"})
                if (!file.get(key)) ++incomplete;
        } catch (const std::runtime_error&) {
            ++incomplete;  // no file at all
        }
    }
    writer.join();
    EXPECT_GT(reads, 0);
    EXPECT_EQ(incomplete, 0) << "in " << reads << " reads";
}

TEST(SettingsFile, AFileThatCannotBeWrittenFailsTheWrite) {
    test::TempFolder temp;
    std::filesystem::create_directories(temp.path() / "etc");
    auto path = write(temp.path() / "etc" / "jdata.ini", "[SECURITY]\nDB_SERVER=a\n");
    common::SettingsFile file(path);
    std::filesystem::remove_all(temp.path() /
                                "etc");  // as good as a read-only folder, even for root
    EXPECT_THROW(file.set("DB_SERVER", "b"), std::runtime_error);
}

TEST(SettingsFile, PortIsDecimalOrHexadecimalElse1433) {
    const std::pair<std::optional<std::string>, int> cases[] = {
        {std::nullopt, 1433}, {"", 1433},      {"abc", 1433},         {"14x", 1433},
        {"1500", 1500},       {"0x599", 1433}, {"0X5DC", 1500},       {"0x", 1433},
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

    // PostgreSQL through an ODBC driver; SQL Server's encryption as FreeTDS words it.
    common::SettingsFile odbc(
        write(temp.path() / "d.ini",
              "[SECURITY]\nDB_DRIVER=PostgreSQL\nODBC_DRIVER=PostgreSQL "
              "Unicode\nDB_ENCRYPTION= Require \nDB_TRUST_CERTIFICATE=Yes\n"));
    const auto viaOdbc = common::connectionSettings(odbc, nullptr, "/");
    EXPECT_EQ(viaOdbc.odbcDriver, "PostgreSQL Unicode");
    EXPECT_EQ(viaOdbc.encryption, "require");
    EXPECT_TRUE(viaOdbc.trustServerCertificate);
    EXPECT_FALSE(common::connectionSettings(pg, nullptr, "/").trustServerCertificate)
        << "checked unless the settings say otherwise";

    common::SettingsFile odd(write(temp.path() / "c.ini", "[SECURITY]\nDB_DRIVER=Oracle\n"));
    EXPECT_THROW(common::connectionSettings(odd, nullptr, "/"), db::Error);
}

}  // namespace
