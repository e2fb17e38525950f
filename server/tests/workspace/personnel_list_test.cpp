// The personnel list, its filter and the read-again call, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include "support/two_groups.h"

namespace {

using nlohmann::json;

class PersonnelList : public test::TwoGroupsFixture {};

// The shared employees and, beside them, names that each hold one character LIKE or SQL treats
// specially, next to a name that differs only by lacking it.
class PersonnelFilter : public test::TwoGroupsFixture {
  protected:
    void SetUp() override {
        TwoGroupsFixture::SetUp();
        if (IsSkipped()) return;
        const std::pair<const char*, const char*> names[] = {
            {"100011", "Code a!b"}, {"100012", "Code ab"},   {"100013", "Code a%b"},
            {"100014", "Code a_b"}, {"100015", "Code a[b]"}, {"100016", "Code a'b"},
        };
        for (const auto& [code, name] : names)
            addEmployee(
                {code, name, "01", std::nullopt, std::nullopt, "001", "101", "D1", std::nullopt});
    }
};

std::string query(const std::string& field, const std::string& value) {
    return "/api/personnel?filterField=" + httplib::detail::encode_query_param(field) +
           "&filterValue=" + httplib::detail::encode_query_param(value);
}

TEST_P(PersonnelList, ListsTheGroupByCodeWithFlagsInsteadOfSecrets) {
    auto visit = loggedIn("user1");
    auto answer = visit.getRows("/api/personnel");
    EXPECT_EQ(codesOf(answer),
              (std::vector<json>{nullptr, "100001", "100002", "100003", "100004"}));
    const auto& first = answer["rows"][1];
    EXPECT_EQ(first["name"], "นายสมชาย ใจดี");
    EXPECT_EQ(first["stname"], "ปกติ");
    EXPECT_EQ(first["pname"], "ผู้อำนวยการ");
    EXPECT_EQ(first["DEPNAME"], "ฝ่ายบริหาร");
    EXPECT_EQ(first["tname"], "ข้าราชการ");
    EXPECT_EQ(first["hasPassword"], true);
    EXPECT_EQ(first["hasPicture"], false);
    EXPECT_EQ(answer["rows"][3]["hasPassword"], false);  // an empty password is none
    for (const auto& row : answer["rows"]) {
        EXPECT_FALSE(row.contains("password"));
        EXPECT_FALSE(row.contains("picture"));
    }
    auto other = loggedIn("user2");
    EXPECT_EQ(codesOf(other.getRows("/api/personnel")), (std::vector<json>{"200001", "200002"}));
}

TEST_P(PersonnelFilter, FiltersLiterallyWithoutRegardToCase) {
    auto visit = loggedIn("user1");
    const struct {
        const char* field;
        const char* value;
        std::vector<json> codes;
    } cases[] = {
        {"name", "o'brien", {"100002"}},
        {"name", "anna", {"100002", "100004"}},
        {"name", "ANNA", {"100002", "100004"}},
        {"name", "50%", {"100003"}},
        {"name", "%", {"100003", "100013"}},
        {"name", "_", {"100003", "100014"}},
        {"name", "[a]", {"100003"}},
        {"name", "n_w", {}},  // "_" is no wildcard: "now" does not match
        {"name", "5_%", {}},
        {"name", "!", {"100011"}},
        // Each special character matches itself only, never the name without it.
        {"name", "a!b", {"100011"}},  // the escape character itself
        {"name", "a%b", {"100013"}},
        {"name", "a_b", {"100014"}},
        {"name", "a[b", {"100015"}},
        {"name", "b]", {"100015"}},
        {"name", "a'b", {"100016"}},
        {"name", "ab", {"100012"}},
        {"name", "สมชาย", {"100001"}},
        {"name", "  สมชาย  ", {"100001"}},
        {"name",
         "",
         {nullptr, "100001", "100002", "100003", "100004", "100011", "100012", "100013", "100014",
          "100015", "100016"}},
        {"sortby", "   ", {nullptr, "100001", "100002", "100003"}},
        {"idcard", "  ", {"100001", "100004"}},
        {"idcard", "0000", {"100001", "100004"}},
        {"code", "0000", {"100001", "100002", "100003", "100004"}},
        {"stname", "retired", {"100002"}},
        {"pname", "k_%", {"100002", "100003"}},
        {"DEPNAME", "[east]", {"100002", "100004"}},
        {"name", "Bella", {}},  // another group's
    };
    for (const auto& c : cases) {
        auto answer = visit.get(query(c.field, c.value));
        ASSERT_EQ(answer->status, 200) << c.field << " " << c.value << " " << answer->body;
        EXPECT_EQ(codesOf(test::withRowObjects(json::parse(answer->body))), c.codes)
            << c.field << " '" << c.value << "'";
    }
    for (const char* field : {"password", "groupdata", "E.name", "1=1"}) {
        auto answer = visit.get(query(field, "x"));
        EXPECT_EQ(answer->status, 400) << field;
        EXPECT_EQ(json::parse(answer->body)["messages"][0]["text"], "Invalid field filterField");
    }
}

TEST_P(PersonnelList, ReadsOneRowAgainWithinTheGroup) {
    auto visit = loggedIn("user1");
    EXPECT_EQ(visit.getJson("/api/personnel/row?code=100002")["row"]["name"], "Anna O'Brien");
    EXPECT_EQ(visit.getJson("/api/personnel/row")["row"]["name"], "ยังไม่มีรหัส");
    EXPECT_TRUE(visit.getJson("/api/personnel/row?code=999999")["row"].is_null());
    EXPECT_EQ(visit.get("/api/personnel/row?code=200001")->status, 403);
}

INSTANTIATE_TEST_SUITE_P(Engines, PersonnelList,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);
INSTANTIATE_TEST_SUITE_P(Engines, PersonnelFilter,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
