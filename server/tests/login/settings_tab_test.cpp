// The database settings tab of the login screen, through the real API.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/settings_file.h"
#include "login/settings_access.h"
#include "login_fixture.h"
#include "support/ledger_database.h"
#include "support/test_server.h"

namespace {

using nlohmann::json;
using test::Boxes;
using test::boxesOf;

class SettingsTab : public testing::Test {
  protected:
    void SetUp() override {
        server.writeDataFile("etc/jdata.ini", database.settingsFile() +
                                                  "USERNAME=dbuser\n"
                                                  "PASSWORD=S3cret;x\n");
        visit.start();
    }
    std::filesystem::path settingsPath() { return server.module().dataFile("etc/jdata.ini"); }
    std::string fileText() {
        std::stringstream text;
        text << std::ifstream(settingsPath(), std::ios::binary).rdbuf();
        return text.str();
    }
    std::optional<std::string> stored(const char* key) {
        return common::SettingsFile(settingsPath()).get(key);
    }

    test::LedgerDatabase database{db::Engine::SQLite};
    test::TestServer server;
    test::Visit visit{server};
};

TEST_F(SettingsTab, ButtonsDoNothingUntilF4RevealsTheTab) {
    EXPECT_EQ(visit.postJson("/api/settings/test")["failed"], true);
    EXPECT_EQ(visit.postJson("/api/settings/save", {{"server", "x"}})["failed"], true);
    EXPECT_NE(stored("DB_SERVER"), "x");
}

TEST_F(SettingsTab, ShowsTheStoredValuesButNeverTheCredentials) {
    auto answer = visit.postJson("/api/settings/show");
    EXPECT_EQ(answer["values"]["server"], "localhost");
    EXPECT_EQ(answer["values"]["port"], "1433");
    EXPECT_EQ(answer["hasUser"], true);
    EXPECT_EQ(answer["hasPassword"], true);
    EXPECT_EQ(answer.dump().find("S3cret"), std::string::npos);
    EXPECT_EQ(answer.dump().find("dbuser"), std::string::npos);
}

TEST_F(SettingsTab, TestsTheStoredSettingsNotTheBoxes) {
    visit.postJson("/api/settings/show");
    EXPECT_EQ(boxesOf(visit.postJson("/api/settings/test")),
              (Boxes{{"information", "เชื่อมต่อข้อมูลสำเร็จ"}}));
    server.writeDataFile("etc/jdata.ini", "[SECURITY]\nDB_DRIVER=SQLite\nDB_NAME=missing.db\n");
    EXPECT_EQ(boxesOf(visit.postJson("/api/settings/test", {{"server", "elsewhere"}})),
              (Boxes{{"warning", "ตรวจสอบข้อมูลเชื่อมต่อไม่สำเร็จ"}}));
}

TEST_F(SettingsTab, SaveShowsTheOldServerThenWritesTheBoxesKeepingEmptyCredentials) {
    visit.postJson("/api/settings/show");
    auto answer = visit.postJson(
        "/api/settings/save",
        {{"server", "db02"}, {"database", "Pay"}, {"user", ""}, {"password", ""}, {"port", "abc"}});
    // The old server and the success in one box: a second would take the first one's place.
    EXPECT_EQ(boxesOf(answer), (Boxes{{"warning", "localhost\r\nบันทึกการตั้งค่าฐานข้อมูลสำเร็จ"}}));
    EXPECT_EQ(stored("DB_SERVER"), "db02");
    EXPECT_EQ(stored("DB_NAME"), "Pay");
    EXPECT_EQ(stored("DB_PORT"), "abc");
    EXPECT_EQ(stored("USERNAME"), "dbuser");
    EXPECT_EQ(stored("PASSWORD"), "S3cret;x");

    visit.postJson("/api/settings/save", {{"user", "newuser"}, {"password", "p"}});
    EXPECT_EQ(stored("USERNAME"), "newuser");
    EXPECT_EQ(stored("PASSWORD"), "p");
}

TEST_F(SettingsTab, RefusesLineBreaksAndControlCharactersAndWritesNothing) {
    visit.postJson("/api/settings/show");
    const std::string before = fileText();
    const struct {
        const char* box;
        std::string value;
        const char* label;
    } cases[] = {
        {"server", "db02\n[EVIL]\nDB_DRIVER=SQLite", "Server"},
        {"server",
         "db02\xe2\x80\xa8"
         "DB_DRIVER=SQLite",
         "Server"},
        {"database", "Pay\rDB_DRIVER=Oracle", "Database"},
        {"user", "sa\x01", "User"},
        {"password", "p\tq", "Password"},
        {"port", "1433\x7f", "Port"},
        {"port", std::string("1433\0", 5), "Port"},
    };
    for (const auto& c : cases) {
        json boxes = {{"server", "db02"},
                      {"database", "Pay"},
                      {"user", "u"},
                      {"password", "p"},
                      {"port", "1500"}};
        boxes[c.box] = c.value;
        auto answer = visit.postJson("/api/settings/save", boxes);
        EXPECT_EQ(boxesOf(answer),
                  (Boxes{{"warning", std::string("ค่าที่ระบุมีอักขระที่ใช้ไม่ได้: ") + c.label}}))
            << c.box;
        EXPECT_EQ(answer["failed"], true);
        EXPECT_EQ(fileText(), before) << c.box;
    }
    EXPECT_EQ(boxesOf(visit.postJson("/api/settings/test")),
              (Boxes{{"information", "เชื่อมต่อข้อมูลสำเร็จ"}}));
}

TEST_F(SettingsTab, ASaveChangesOnlyTheValuesOfTheBoxes) {
    const std::string ledger = *stored("DB_NAME");
    const std::string bom = "\xEF\xBB\xBF";
    server.writeDataFile("etc/jdata.ini", bom +
                                              "; ฐานข้อมูลเงินเดือน\r\n[SECURITY]\r\n"
                                              "DB_DRIVER = SQLite\r\nDB_SERVER = old\r\n"
                                              "DB_NAME = " +
                                              ledger +
                                              "\r\n"
                                              "\r\n[OTHER]\r\nDB_SERVER=keep\r\n");
    visit.postJson("/api/settings/show");
    visit.postJson("/api/settings/save", {{"server", "db02"},
                                          {"database", ledger},
                                          {"user", ""},
                                          {"password", "new"},
                                          {"port", "1500"}});
    EXPECT_EQ(fileText(), bom +
                              "; ฐานข้อมูลเงินเดือน\r\n[SECURITY]\r\n"
                              "DB_DRIVER = SQLite\r\nDB_SERVER = db02\r\n"
                              "DB_NAME = " +
                              ledger +
                              "\r\n"
                              "PASSWORD = new\r\nDB_PORT = 1500\r\n"
                              "\r\n[OTHER]\r\nDB_SERVER=keep\r\n");
    EXPECT_EQ(boxesOf(visit.postJson("/api/settings/test")),
              (Boxes{{"information", "เชื่อมต่อข้อมูลสำเร็จ"}}));
}

TEST_F(SettingsTab, WithoutASettingsFileOnlyTheLogLineIsWritten) {
    std::filesystem::remove(settingsPath());
    auto shown = visit.postJson("/api/settings/show");
    EXPECT_EQ(shown["shown"], true);
    EXPECT_FALSE(shown.contains("values"));
    auto saved = visit.postJson("/api/settings/save", {{"server", "x"}});
    EXPECT_TRUE(boxesOf(saved).empty());
    EXPECT_FALSE(std::filesystem::exists(settingsPath()));
}

TEST(SettingsAccess, OnlyTheServersOwnMachineOrTheSetupKeyOpensTheTab) {
    test::TestServer server;
    server.writeDataFile("etc/setup.key", "k3y-123\n");
    const struct {
        const char* address;
        bool forwarded;  // a proxy header named a client: never the machine's own
        const char* key;
        bool allowed;
    } cases[] = {
        {"127.0.0.1", false, "", true},
        {"::1", false, "", true},
        {"::ffff:127.0.0.1", false, "", true},
        {"10.1.2.3", false, "", false},
        {"10.1.2.3", false, "k3y-12", false},
        {"10.1.2.3", false, "k3y-123", true},
        {"192.168.1.5", false, "K3Y-123", false},
        {"127.0.0.1", true, "", false},
        {"::1", true, "", false},
        {"127.0.0.1", true, "k3y-123", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(login::settingsAllowed(server.module(), c.address, c.forwarded, c.key), c.allowed)
            << c.address << " " << c.forwarded << " " << c.key;

    server.writeDataFile("etc/setup.key", "\n");
    EXPECT_FALSE(login::settingsAllowed(server.module(), "10.1.2.3", false, ""));
}

}  // namespace
