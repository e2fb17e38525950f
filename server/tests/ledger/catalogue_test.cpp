// The item catalogue: lists for everyone logged in, changes for its administrator only.
#include <gtest/gtest.h>

#include "support/two_groups.h"

namespace {

using nlohmann::json;

class Catalogue : public test::TwoGroupsFixture {
  protected:
    std::vector<std::string> codes(test::Visit& visit, const std::string& path) {
        std::vector<std::string> out;
        auto answer = visit.getJson(path);
        EXPECT_TRUE(answer.contains("rows")) << path << " " << answer.dump();
        for (const auto& row : answer["rows"]) out.push_back(row["lcode"]);
        std::sort(out.begin(), out.end());
        return out;
    }
    std::optional<std::string> storedName(const std::string& lcode) {
        auto rows = database.connection()
                        .query("SELECT lname FROM datalist WHERE lcode = :c", {{"c", lcode}})
                        .rows;
        if (rows.empty()) return std::nullopt;
        return rows[0].text("lname");
    }
};

TEST_P(Catalogue, ListsEveryItemOrIncomeOrDeductions) {
    auto visit = loggedIn("user2");
    auto all = visit.getJson("/api/catalogue");
    ASSERT_EQ(all["rows"].size(), 4u) << all.dump();
    for (const auto& row : all["rows"]) EXPECT_EQ(row["cstat"], true);
    EXPECT_EQ(codes(visit, "/api/catalogue"),
              (std::vector<std::string>{"101", "102", "201", "202"}));
    auto income = visit.getJson("/api/catalogue/income")["rows"];
    EXPECT_EQ(income[0], json({{"lcode", "101"},
                               {"lcase", 1},
                               {"lname", "เงินเดือน"},
                               {"lsname", "เงินเดือน"},
                               {"cstat", true},
                               {"taxmark", "income"},
                               {"rowver", 0}}));
    EXPECT_EQ(codes(visit, "/api/catalogue/income"), (std::vector<std::string>{"101", "102"}));
    EXPECT_EQ(codes(visit, "/api/catalogue/deductions"), (std::vector<std::string>{"201", "202"}));
}

TEST_P(Catalogue, OnlyTheAdministratorChangesIt) {
    auto user = loggedIn("user1");
    const json item = {
        {"key", "101"},
        {"rowver", 0},
        {"values",
         {{"lcode", "101"}, {"lcase", 1}, {"lname", "x"}, {"lsname", "x"}, {"cstat", false}}}};
    for (const char* path :
         {"/api/catalogue/save", "/api/catalogue/delete", "/api/catalogue/delete/confirmed"}) {
        auto answer = user.post(path, item);
        EXPECT_EQ(answer->status, 403) << path;
        EXPECT_EQ(json::parse(answer->body)["messages"][0]["text"], "Forbidden");
    }
    EXPECT_EQ(storedName("101"), "เงินเดือน");

    auto admin = loggedIn("admin");
    auto saved = admin.postJson("/api/catalogue/save", item);
    EXPECT_EQ(saved["row"]["lname"], "x") << saved.dump();
    EXPECT_EQ(saved["row"]["cstat"], false);

    auto added = admin.postJson("/api/catalogue/save", {{"key", nullptr},
                                                        {"values",
                                                         {{"lcode", "103"},
                                                          {"lcase", "1"},
                                                          {"lname", "โบนัส"},
                                                          {"lsname", "โบนัส"},
                                                          {"cstat", true}}}});
    EXPECT_EQ(added["row"]["lcase"], 1) << added.dump();
    EXPECT_EQ(codes(admin, "/api/catalogue/income"),
              (std::vector<std::string>{"101", "102", "103"}));

    auto ask = admin.postJson("/api/catalogue/delete", {{"key", "103"}});
    EXPECT_EQ(ask["messages"][0]["text"], "ยืนยันการลบข้อมูล\r\nกดปุ่ม ok");
    EXPECT_EQ(ask["messages"][0]["buttons"], json({"No", "OK"}));
    EXPECT_TRUE(storedName("103"));
    admin.postJson("/api/catalogue/delete/confirmed", {{"key", "103"}, {"rowver", 0}});
    EXPECT_FALSE(storedName("103"));
}

TEST_P(Catalogue, AMissingStatusIsNamedInThaiBeforeTheDatabasesRequiredFieldError) {
    auto admin = loggedIn("admin");
    for (const json& values : {json{{"lcode", "104"}, {"lcase", 1}, {"lname", "ไม่มีสถานะ"}},
                               json{{"lcode", "104"}, {"lname", "ไม่มีสถานะ"}, {"cstat", nullptr}}}) {
        auto answer = admin.postJson("/api/catalogue/save", {{"key", nullptr}, {"values", values}});
        EXPECT_EQ(answer["failed"], true) << answer.dump();
        auto boxes = test::boxesIn(answer);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].first, "error");
        // The field as the catalogue names it first, then the engine's own words.
        EXPECT_TRUE(boxes[0].second.starts_with("สถานะ: ต้องกรอกข้อมูล\n(")) << boxes[0].second;
        std::string text = boxes[0].second;
        std::transform(text.begin(), text.end(), text.begin(), ::tolower);
        EXPECT_NE(text.find("not"), std::string::npos) << boxes[0].second;
        EXPECT_NE(text.find("null"), std::string::npos) << boxes[0].second;
        EXPECT_NE(text.find("cstat"), std::string::npos) << boxes[0].second;
    }
    EXPECT_FALSE(storedName("104"));
    // An update that clears it is refused the same way.
    auto cleared = admin.postJson(
        "/api/catalogue/save",
        {{"key", "102"}, {"rowver", 0}, {"values", {{"lcode", "102"}, {"cstat", nullptr}}}});
    EXPECT_EQ(cleared["failed"], true);
    EXPECT_EQ(storedName("102"), "ค่าครองชีพ");
}

INSTANTIATE_TEST_SUITE_P(Engines, Catalogue,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
