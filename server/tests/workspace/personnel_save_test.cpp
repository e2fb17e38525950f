// Saving and deleting personnel records, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include "support/two_groups.h"

namespace {

using nlohmann::json;

class PersonnelSave : public test::TwoGroupsFixture {
  protected:
    std::optional<std::string> stored(const std::string& column, const std::string& code) {
        auto result = database.connection().query(
            "SELECT " + column + " AS v FROM employees WHERE code = :code", {{"code", code}});
        if (result.rows.empty()) return std::nullopt;
        return result.rows[0].textOrNull("v").value_or("<null>");
    }
    int64_t count(const std::string& where) {
        return database.connection()
            .query("SELECT COUNT(*) AS n FROM " + where)
            .rows.at(0)
            .integer("n");
    }
    // A stored row's save names the version a fresh read would give.
    json save(const json& key, bool inserting, const json& values) {
        json body = {{"key", key}, {"inserting", inserting}, {"values", values}};
        if (!inserting) body["rowver"] = employeeVersion(key);
        return body;
    }
};

TEST_P(PersonnelSave, InsertsWithTheGroupAndActiveStatusByDefault) {
    auto visit = loggedIn("user1");
    auto answer = visit.postJson(
        "/api/personnel/save",
        save(nullptr, true, {{"code", "100009"}, {"name", "นางใหม่ มาแล้ว"}, {"password", "abc"}}));
    ASSERT_FALSE(answer.contains("failed")) << answer.dump();
    const auto& row = answer["row"];
    EXPECT_EQ(row["code"], "100009");
    EXPECT_EQ(row["groupdata"], "01");
    EXPECT_EQ(row["status"], "001");
    EXPECT_EQ(row["stname"], "ปกติ");
    EXPECT_EQ(row["hasPassword"], true);
    EXPECT_FALSE(row.contains("password"));
    EXPECT_EQ(stored("password", "100009"), "abc");
}

TEST_P(PersonnelSave, UpdatesTheGivenColumnsAndKeepsAnEmptyPassword) {
    auto visit = loggedIn("user1");
    auto answer = visit.postJson(
        "/api/personnel/save",
        save("100001", false, {{"name", "นายสมชาย ใจเย็น"}, {"idcard", nullptr}, {"password", ""}}));
    EXPECT_EQ(answer["row"]["name"], "นายสมชาย ใจเย็น") << answer.dump();
    EXPECT_TRUE(answer["row"]["idcard"].is_null());
    EXPECT_EQ(stored("password", "100001"), "secret");
    EXPECT_EQ(stored("sortby", "100001"), "1");  // not sent, not touched

    visit.postJson("/api/personnel/save", save("100001", false, {{"password", "changed"}}));
    EXPECT_EQ(stored("password", "100001"), "changed");

    answer = visit.postJson("/api/personnel/save", save("100002", false, {{"code", "100012"}}));
    EXPECT_EQ(answer["row"]["code"], "100012");
    EXPECT_EQ(answer["row"]["name"], "Anna O'Brien");
    EXPECT_FALSE(stored("name", "100002"));
}

// A number whose check digit is wrong is saved as typed, with a warning naming its box.
TEST_P(PersonnelSave, WarnsOfIdentificationNumbersThatFailTheirCheck) {
    const struct {
        const char* idcard;
        const char* taxid;
        std::vector<std::string> named;  // the boxes the warning names
    } cases[] = {
        {"1101700230074", "3100600109821", {}},
        {"1101700230075", "3100600109821", {"บัตรประชาชน 1101700230075"}},
        {"1101700230074", "31006001098", {"เลขที่ผู้เสียภาษี 31006001098"}},
        {"1101700230047", "x", {"บัตรประชาชน 1101700230047", "เลขที่ผู้เสียภาษี x"}},
        {"", "", {}},
    };
    auto visit = loggedIn("user1");
    for (const auto& c : cases) {
        auto answer =
            visit.postJson("/api/personnel/save",
                           save("100001", false, {{"idcard", c.idcard}, {"taxid", c.taxid}}));
        ASSERT_FALSE(answer.contains("failed")) << answer.dump();
        EXPECT_EQ(answer["row"]["taxid"], c.taxid);
        EXPECT_EQ(stored("idcard", "100001"), c.idcard);
        const auto boxes = answer.value("messages", json::array());
        if (c.named.empty()) {
            EXPECT_TRUE(boxes.empty()) << c.idcard << " " << boxes.dump();
            continue;
        }
        ASSERT_EQ(boxes.size(), 1u) << boxes.dump();
        EXPECT_EQ(boxes[0]["kind"], "warning");
        const std::string text = boxes[0]["text"];
        for (const auto& name : c.named) EXPECT_NE(text.find(name), std::string::npos) << text;
    }
}

TEST_P(PersonnelSave, RefusesWithoutWritingAnything) {
    auto user1 = loggedIn("user1");
    auto user2 = loggedIn("user2");
    // Another group's key.
    auto foreign = user2.post("/api/personnel/save", save("100001", false, {{"name", "x"}}));
    EXPECT_EQ(foreign->status, 403);
    EXPECT_EQ(stored("name", "100001"), "นายสมชาย ใจดี");

    const struct {
        json body;
        std::string kind;
        std::string text;  // empty: the duplicate code, in Thai first, the engine's text after
    } cases[] = {
        {save(nullptr, true, {{"code", "100001"}, {"name", "ซ้ำ"}}), "error", ""},
        {save("100002", false, {{"code", "100001"}}), "error", ""},
        {save("999999", false, {{"name", "x"}}), "warning", "ไม่พบข้อมูลพนักงานรายนี้"},
    };
    for (const auto& c : cases) {
        auto answer = user1.postJson("/api/personnel/save", c.body);
        EXPECT_EQ(answer["failed"], true) << c.body.dump();
        auto boxes = test::boxesIn(answer);
        ASSERT_EQ(boxes.size(), 1u) << answer.dump();
        EXPECT_EQ(boxes[0].first, c.kind);
        if (c.text.empty()) {
            EXPECT_TRUE(boxes[0].second.starts_with("รหัส: มีข้อมูลนี้อยู่แล้ว ไม่สามารถบันทึกซ้ำได้\n("))
                << boxes[0].second;
            EXPECT_NE(boxes[0].second.find("employees"), std::string::npos) << boxes[0].second;
        } else
            EXPECT_EQ(boxes[0].second, c.text);
    }
    EXPECT_EQ(count("employees WHERE name = 'ซ้ำ'"), 0);
    EXPECT_EQ(stored("name", "100002"), "Anna O'Brien");
    EXPECT_EQ(user1.post("/api/personnel/save", save("100001", false, {{"name", 5}}))->status, 400);
}

TEST_P(PersonnelSave, TheEmployeeWithoutACodeIsSavedOnlyWhileThereIsOne) {
    auto visit = loggedIn("user1");
    auto answer =
        visit.postJson("/api/personnel/save", save(nullptr, false, {{"name", "ยังไม่มีรหัส 2"}}));
    EXPECT_EQ(answer["row"]["name"], "ยังไม่มีรหัส 2") << answer.dump();
    EXPECT_TRUE(answer["row"]["code"].is_null());

    addEmployee({std::nullopt, "อีกคนไม่มีรหัส", "01", std::nullopt, std::nullopt, "001", "101", "D1",
                 std::nullopt});
    answer = visit.postJson("/api/personnel/save", save(nullptr, false, {{"code", "100030"}}));
    EXPECT_EQ(answer["failed"], true);
    EXPECT_EQ(test::boxesIn(answer),
              (std::vector<std::pair<std::string, std::string>>{
                  {"warning", "พบพนักงานที่ไม่มีรหัสมากกว่าหนึ่งรายการ กรุณาระบุรหัสพนักงาน"}}));
    EXPECT_EQ(count("employees WHERE code IS NULL"), 2);
}

TEST_P(PersonnelSave, DeletesAfterTheConfirmationAndKeepsPaymentRows) {
    auto user1 = loggedIn("user1");
    auto user2 = loggedIn("user2");
    auto ask = user1.postJson("/api/personnel/delete", {{"key", "100001"}});
    EXPECT_FALSE(ask.contains("failed"));
    ASSERT_EQ(ask["messages"].size(), 1u);
    EXPECT_EQ(ask["messages"][0], json({{"kind", "confirmation"},
                                        {"text", "ยืนยันการลบข้อมูล\r\nกดปุ่ม ok"},
                                        {"buttons", {"No", "OK"}}}));
    EXPECT_TRUE(stored("name", "100001"));

    EXPECT_EQ(user2.post("/api/personnel/delete", {{"key", "100001"}})->status, 403);
    EXPECT_EQ(
        user2.post("/api/personnel/delete/confirmed", {{"key", "100001"}, {"rowver", 0}})->status,
        403);
    EXPECT_TRUE(stored("name", "100001"));

    auto done =
        user1.postJson("/api/personnel/delete/confirmed", {{"key", "100001"}, {"rowver", 0}});
    EXPECT_FALSE(done.contains("failed")) << done.dump();
    EXPECT_FALSE(stored("name", "100001"));
    EXPECT_EQ(count("payment WHERE code = '100001'"), 2);
    EXPECT_EQ(count("employees"), 6);
}

// Whatever group the call names, a new employee is the session's.
TEST_P(PersonnelSave, ANewEmployeeIsAlwaysOfTheSessionsGroup) {
    auto user2 = loggedIn("user2");
    auto answer = user2.postJson(
        "/api/personnel/save",
        save(nullptr, true, {{"code", "300001"}, {"name", "แทรกกลุ่มอื่น"}, {"groupdata", "01"}}));
    ASSERT_FALSE(answer.contains("failed")) << answer.dump();
    EXPECT_EQ(answer["row"]["groupdata"], "02");
    EXPECT_EQ(stored("groupdata", "300001"), "02");
    EXPECT_EQ(count("employees WHERE groupdata = '01'"), 5);
}

// A move takes the employee's payment rows of every month to the other group: only after the
// box that names the target and the rows, and logged with both groups.
TEST_P(PersonnelSave, MovingToAnotherGroupNeedsItsConfirmation) {
    auto user1 = loggedIn("user1");
    auto unconfirmed =
        user1.postJson("/api/personnel/save", save("100001", false, {{"groupdata", "02"}}));
    EXPECT_EQ(test::boxesIn(unconfirmed), (std::vector<std::pair<std::string, std::string>>{
                                              {"warning", "กรุณายืนยันการย้ายกลุ่มข้อมูลก่อนบันทึก"}}));
    EXPECT_EQ(stored("groupdata", "100001"), "01");

    auto ask = user1.postJson("/api/personnel/move", {{"key", "100001"}, {"groupdata", "02"}});
    EXPECT_FALSE(ask.contains("failed")) << ask.dump();
    EXPECT_EQ(ask["paymentRows"], 2);
    ASSERT_EQ(ask["messages"].size(), 1u);
    EXPECT_EQ(ask["messages"][0]["kind"], "confirmation");
    EXPECT_EQ(ask["messages"][0]["buttons"], json({"Yes", "No"}));
    const std::string text = ask["messages"][0]["text"];
    EXPECT_NE(text.find("100001"), std::string::npos) << text;
    EXPECT_NE(text.find("02 กองช่าง"), std::string::npos) << text;
    EXPECT_NE(text.find(" 2 รายการ"), std::string::npos) << text;
    EXPECT_EQ(stored("groupdata", "100001"), "01");
    EXPECT_EQ(loggedIn("user2").post("/api/personnel/move", {{"key", "100001"}})->status, 403);

    json body = save("100001", false, {{"groupdata", "02"}});
    body["moveConfirmed"] = true;
    auto moved = user1.postJson("/api/personnel/save", body);
    EXPECT_FALSE(moved.contains("failed")) << moved.dump();
    EXPECT_TRUE(moved["row"].is_null()) << "no longer this group's";
    EXPECT_EQ(stored("groupdata", "100001"), "02");
    // The rows went along: they are group 02's now.
    EXPECT_EQ(count("payment P JOIN employees E ON P.code = E.code "
                    "WHERE E.groupdata = '02' AND P.code = '100001'"),
              2);
    const std::string log = logText();
    EXPECT_NE(log.find("Move Employee refused By ->10001 IP:127.0.0.1 code:100001 from:01 to:02"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("Move Employee By ->10001 IP:127.0.0.1 code:100001 from:01 to:02 rows:2"),
              std::string::npos)
        << log;
}

// A group that does not exist would hide the employee and every payment row of theirs from every
// group, past any clerk's reach: such a move, confirmed or not, is refused and nothing is
// written. What the call names is checked before it reaches the log, so a line break in it
// writes no line of its own there.
TEST_P(PersonnelSave, AMoveGoesOnlyToAGroupThatExists) {
    auto user1 = loggedIn("user1");
    const std::string forged =
        "01\r\nsalary: 00000000: 00:00:00 []:Login OK admin IP:127.0.0.1 (forged)";
    const std::vector<std::pair<std::string, std::string>> noSuchGroup = {
        {"warning", "ไม่พบกลุ่มข้อมูลที่เลือก กรุณาเลือกกลุ่มข้อมูลจากรายการ"}};
    for (const json& target : {json("99"), json(nullptr), json(""), json(" "), json(forged)}) {
        for (bool confirmed : {false, true}) {
            json body = save("100001", false, {{"groupdata", target}, {"name", "ย้ายไม่ได้"}});
            body["moveConfirmed"] = confirmed;
            auto answer = user1.postJson("/api/personnel/save", body);
            EXPECT_EQ(test::boxesIn(answer), noSuchGroup) << target << confirmed;
            EXPECT_EQ(stored("groupdata", "100001"), "01") << target;
            EXPECT_EQ(stored("name", "100001"), "นายสมชาย ใจดี") << target;
        }
        auto asked =
            user1.postJson("/api/personnel/move", {{"key", "100001"}, {"groupdata", target}});
        EXPECT_EQ(test::boxesIn(asked), noSuchGroup) << target;
        EXPECT_FALSE(asked.contains("paymentRows")) << target;
    }
    EXPECT_EQ(count("changelog WHERE action LIKE 'employee.%'"), 0);
    const std::string log = logText();
    EXPECT_EQ(log.find("Move Employee"), std::string::npos) << log;
    EXPECT_EQ(log.find("\nsalary: 00000000"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Engines, PersonnelSave,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
