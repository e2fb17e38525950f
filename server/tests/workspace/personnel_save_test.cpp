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
    static json save(const json& key, bool inserting, const json& values) {
        return {{"key", key}, {"inserting", inserting}, {"values", values}};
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
        std::string text;  // empty: the database's own text, which names the code column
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
        if (c.text.empty())
            EXPECT_NE(boxes[0].second.find("code"), std::string::npos) << boxes[0].second;
        else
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
    EXPECT_EQ(user2.post("/api/personnel/delete/confirmed", {{"key", "100001"}})->status, 403);
    EXPECT_TRUE(stored("name", "100001"));

    auto done = user1.postJson("/api/personnel/delete/confirmed", {{"key", "100001"}});
    EXPECT_FALSE(done.contains("failed")) << done.dump();
    EXPECT_FALSE(stored("name", "100001"));
    EXPECT_EQ(count("payment WHERE code = '100001'"), 2);
    EXPECT_EQ(count("employees"), 6);
}

INSTANTIATE_TEST_SUITE_P(Engines, PersonnelSave,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
