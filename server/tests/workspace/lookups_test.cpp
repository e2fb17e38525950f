// The lookup lists and the group's employees to choose from.
#include <gtest/gtest.h>

#include "support/two_groups.h"

namespace {

using nlohmann::json;

class Lookups : public test::TwoGroupsFixture {};

TEST_P(Lookups, ListTheSmallTablesAndTheGroupsEmployees) {
    auto visit = loggedIn("user2");
    EXPECT_EQ(visit.getJson("/api/lookups/positions")["rows"],
              json::parse(R"([{"pcode":"101","pname":"ผู้อำนวยการ"},{"pcode":"102","pname":"Clerk_%"},
                              {"pcode":"201","pname":"นายช่าง"}])"));
    EXPECT_EQ(
        visit.getJson("/api/lookups/statuses")["rows"],
        json::parse(R"([{"stcode":"001","stname":"ปกติ"},{"stcode":"002","stname":"Retired"}])"));
    auto session = visit.getJson("/api/lookups/session");
    EXPECT_EQ(session["positions"].size(), 3u);
    EXPECT_EQ(
        session["departments"],
        json::parse(R"([{"code":"D1","name":"ฝ่ายบริหาร"},{"code":"D2","name":"Accounts [East]"}])"));
    EXPECT_EQ(session["groups"][1], json({{"code", "02"}, {"name", "กองช่าง"}}));
    EXPECT_EQ(visit.getJson("/api/employees/choices")["rows"],
              json::parse(R"([{"code":"200001","name":"นายประเสริฐ กลุ่มสอง"},
                              {"code":"200002","name":"Bella Second"}])"));
    test::Visit stranger(server);
    stranger.start();
    EXPECT_EQ(stranger.get("/api/employees/choices")->status, 403);
}

INSTANTIATE_TEST_SUITE_P(Engines, Lookups,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
