// The login screen through the real API, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include "login_fixture.h"

namespace {

using nlohmann::json;

class Login : public test::LoginFixture {};
using test::Boxes;
using test::boxesOf;

TEST_P(Login, SucceedsFillsTheSessionAndStampsTheUserRow) {
    test::Visit visit(server);
    visit.start();
    auto answer = logIn(visit, "admin", "admin");
    EXPECT_EQ(answer["loggedIn"], true) << answer.dump();
    EXPECT_TRUE(boxesOf(answer).empty());

    auto session = sessionOf(visit);
    ASSERT_TRUE(session);
    EXPECT_EQ(session->fields.UserName, "ผู้ดูแลระบบ");
    EXPECT_EQ(session->fields.UserCode, "83527");
    EXPECT_EQ(session->fields.GroupData, "01");

    auto stamp = stampOf("admin");
    EXPECT_EQ(stamp.text("LastIp"), "127.0.0.1");
    EXPECT_EQ(stamp.dateTime("LastConnect").year, db::DateTime::now().year);

    auto workspace = json::parse(visit.get("/api/workspace")->body);
    EXPECT_EQ(workspace["caption"], "Marisco Salary v.1.0.0.0 Server : " +
                                        session->fields.ServerName + " User : ผู้ดูแลระบบ");
    EXPECT_EQ(workspace["canEditCatalogue"], true);
}

TEST_P(Login, RefusesWithTheRightBoxAndLeavesTheStampAlone) {
    const struct {
        const char* user;
        const char* password;
        Boxes boxes;
    } cases[] = {
        {"admin", "wrong", {{"information", "ไม่พบผู้ใช้งานหรือรหัสผ่านไม่ถูกต้อง"}}},
        {"admin", "", {{"information", "ไม่พบผู้ใช้งานหรือรหัสผ่านไม่ถูกต้อง"}}},
        {"", "", {{"information", "กรุณาระบุผู้ใช้งานและรหัสผ่าน"}}},
        {"", "admin", {{"information", "กรุณาระบุผู้ใช้งานและรหัสผ่าน"}}},
        {" ", "admin", {{"information", "ไม่พบผู้ใช้งานหรือรหัสผ่านไม่ถูกต้อง"}}},
        {"user2", "USER2", {{"information", "ไม่พบผู้ใช้งานหรือรหัสผ่านไม่ถูกต้อง"}}},
    };
    for (const auto& c : cases) {
        test::Visit visit(server);
        visit.start();
        auto answer = logIn(visit, c.user, c.password);
        EXPECT_EQ(answer["loggedIn"], false) << c.user << "/" << c.password;
        EXPECT_EQ(answer["failed"], true);
        EXPECT_EQ(boxesOf(answer), c.boxes) << c.user << "/" << c.password;
        EXPECT_EQ(visit.get("/api/workspace")->status, 403);
    }
    EXPECT_TRUE(stampOf("admin").isNull("LastConnect"));
}

TEST_P(Login, AcceptsLegacyPlainTextEmptyPasswordsAndCodesWithTrailingBlanks) {
    const struct {
        const char* user;
        const char* password;
        const char* code;
    } cases[] = {{"user2", "user2", "10001"}, {"nopass", "", "10002"}, {"blanks", "pw", "77"}};
    for (const auto& c : cases) {
        test::Visit visit(server);
        visit.start();
        EXPECT_EQ(logIn(visit, c.user, c.password)["loggedIn"], true) << c.user;
        EXPECT_EQ(sessionOf(visit)->fields.UserCode, c.code);
        EXPECT_FALSE(stampOf(c.user).isNull("LastConnect")) << c.user;
    }
}

TEST_P(Login, ANullFieldIsAnErrorThatKeepsTheScreenOpen) {
    test::Visit visit(server);
    visit.start();
    auto answer = logIn(visit, "nogroup", "x");
    EXPECT_EQ(answer["loggedIn"], false);
    auto boxes = boxesOf(answer);
    ASSERT_EQ(boxes.size(), 1u);
    // A fault, not the user's: the general box, and the detail in the log.
    EXPECT_EQ(boxes[0], (std::pair<std::string, std::string>{"error", web::kGeneralError}));
    EXPECT_NE(logText().find("groupdata"), std::string::npos) << logText();
    auto session = sessionOf(visit);
    EXPECT_EQ(session->fields.UserName, "ไม่มีกลุ่ม");
    EXPECT_EQ(session->fields.UserCode, "10003");
    EXPECT_EQ(session->fields.GroupData, "");
    EXPECT_TRUE(stampOf("nogroup").isNull("LastConnect"));
    EXPECT_EQ(visit.get("/api/workspace")->status, 403);
}

TEST_P(Login, TwoSessionsKeepTheirOwnFields) {
    test::Visit first(server, std::string(32, 'a'));
    test::Visit second(server, std::string(32, 'b'));
    first.start();
    second.start();
    EXPECT_TRUE(sessionOf(first)->fields.UserName.empty());
    logIn(first, "admin", "admin");
    logIn(second, "user2", "user2");
    EXPECT_EQ(sessionOf(first)->fields.GroupData, "01");
    EXPECT_EQ(sessionOf(second)->fields.GroupData, "02");
    EXPECT_EQ(sessionOf(second)->fields.UserCode, "10001");
    EXPECT_EQ(json::parse(second.get("/api/workspace")->body)["canEditCatalogue"], false);
    // A logged-in session keeps its user.
    EXPECT_EQ(logIn(first, "user2", "user2")["failed"], true);
    EXPECT_EQ(sessionOf(first)->fields.UserCode, "83527");
}

TEST_P(Login, WithoutASettingsFileTheConnectionFailsFirstThenTheLookup) {
    std::filesystem::remove(server.module().dataFile("etc/jdata.ini"));
    test::Visit visit(server);
    visit.start();
    auto boxes = boxesOf(logIn(visit, "admin", "admin"));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], (std::pair<std::string, std::string>{"plain", "ตรวจสอบข้อมูลเชื่อมต่อไม่สำเร็จ"}));
    EXPECT_EQ(boxes[1].first, "error");
    EXPECT_NE(
        logText().find("[]:No conf file ->" + server.module().dataFile("etc/jdata.ini").string()),
        std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Engines, Login,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
