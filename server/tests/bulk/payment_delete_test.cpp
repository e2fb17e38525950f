// Deleting a month's or one item's payment rows of the session's group.
#include <gtest/gtest.h>

#include "bulk_fixture.h"

namespace {

using nlohmann::json;
using test::Boxes;

using PaymentDelete = test::BulkFixture;

// The codes and items of the month's rows, in id order.
std::vector<std::string> keysOf(const std::vector<json>& rows) {
    // Gives "code/lcode", such as "100001/201", which is enough to tell which rows are left. Both
    // fields must be text, as get throws on a null.
    std::vector<std::string> keys;
    for (const auto& row : rows)
        keys.push_back(row["code"].get<std::string>() + "/" + row["lcode"].get<std::string>());
    return keys;
}

// Five rows go, one more than a copy of the same month takes: 100003's row of item 999 is deleted
// although the catalogue lacks that item. The month is given in the Buddhist era and read as
// 202505.
TEST_P(PaymentDelete, AMonthLosesTheGroupsRowsWhateverTheItem) {
    auto visit = loggedIn("user1");
    auto answer = visit.postJson("/api/bulk/month/delete", {{"montid", "256805"}});
    EXPECT_EQ(
        answer,
        json({{"deleted", 5},
              {"done", true},
              {"messages",
               {{{"kind", "information"}, {"text", "ลบข้อมูลสำเร็จแล้ว"}, {"buttons", {"OK"}}}}}}));
    // Group "02"'s row and the row without an employee stay, and so does the month before.
    EXPECT_EQ(keysOf(rowsOf("202505")), (std::vector<std::string>{"200001/101", "999999/101"}));
    EXPECT_EQ(rowsOf("202504").size(), 1u);
    EXPECT_NE(logText().find("[]:Delete Data By ->10001 IP:127.0.0.1\n"), std::string::npos);

    // The second group removes its own row from the same month. The row of 999999 outlasts both
    // deletes, since without an employee it belongs to neither group.
    auto other = loggedIn("user2");
    EXPECT_EQ(other.postJson("/api/bulk/month/delete", {{"montid", "202505"}})["deleted"], 1);
    EXPECT_EQ(keysOf(rowsOf("202505")), (std::vector<std::string>{"999999/101"}));
}

// The box text ends in the item code as it was sent, with no space before it.
TEST_P(PaymentDelete, OneItemLosesOnlyItsRowsAndTheBoxNamesIt) {
    auto visit = loggedIn("user1");
    auto answer = visit.postJson("/api/bulk/item/delete", {{"montid", "202505"}, {"lcode", "101"}});
    EXPECT_EQ(test::boxesIn(answer), (Boxes{{"information", "ลบข้อมูลสำเร็จแล้ว101"}}));
    EXPECT_EQ(answer["deleted"], 2);
    EXPECT_EQ(answer["done"], true);
    // Five of the seven rows stay, among them 200001's row of the same item, which belongs to the
    // other group.
    EXPECT_EQ(keysOf(rowsOf("202505")),
              (std::vector<std::string>{"100001/201", "100002/102", "100003/999", "200001/101",
                                        "999999/101"}));
    EXPECT_NE(logText().find("[]:Delete Data By ->10001 IP:127.0.0.1\n"), std::string::npos);
}

// Unlike a copy that finds nothing, a delete that matches no row reports done and shows its usual
// success box. A missing month is not taken as any month: item 101 alone deletes nothing, though
// there are rows of it. The code goes into the box even when no row had it, as with 202.
TEST_P(PaymentDelete, NothingToDeleteStillSucceeds) {
    const struct {
        const char* path;
        json body;
        const char* box;
    } cases[] = {
        {"/api/bulk/month/delete", {{"montid", ""}}, "ลบข้อมูลสำเร็จแล้ว"},
        {"/api/bulk/month/delete", json::object(), "ลบข้อมูลสำเร็จแล้ว"},
        {"/api/bulk/month/delete", {{"montid", "202503"}}, "ลบข้อมูลสำเร็จแล้ว"},
        {"/api/bulk/item/delete", {{"montid", "202505"}, {"lcode", ""}}, "ลบข้อมูลสำเร็จแล้ว"},
        {"/api/bulk/item/delete", {{"montid", "202505"}}, "ลบข้อมูลสำเร็จแล้ว"},
        {"/api/bulk/item/delete", {{"montid", "202505"}, {"lcode", "202"}}, "ลบข้อมูลสำเร็จแล้ว202"},
        {"/api/bulk/item/delete", {{"lcode", "101"}}, "ลบข้อมูลสำเร็จแล้ว101"},
    };
    auto visit = loggedIn("user1");
    const int64_t before = paymentCount();
    for (const auto& c : cases) {
        // Names the case in a failure message, as several cases share a path and differ just in
        // the body.
        const std::string where = std::string(c.path) + " " + c.body.dump();
        auto answer = visit.postJson(c.path, c.body);
        EXPECT_EQ(test::boxesIn(answer), (Boxes{{"information", c.box}})) << where;
        EXPECT_EQ(answer["deleted"], 0) << where;
        EXPECT_EQ(answer["done"], true) << where;
    }
    EXPECT_EQ(paymentCount(), before);
    // The log line is written even when the count is 0, which also differs from the copy.
    EXPECT_NE(logText().find("[]:Delete Data By ->10001 IP:127.0.0.1\n"), std::string::npos);
}

TEST_P(PaymentDelete, AFailedDeleteLeavesTheMonthAsItWas) {
    // The statement fails on its item 201 row, after the rows before it.
    auto& c = database.connection();
    // The triggers fire on item 201 alone. In the month case 100001's item 101 row is deleted
    // before the failure and has to come back; in the item case the first matching row already
    // fails.
    if (GetParam() == db::Engine::SQLite) {
        c.execute(
            "CREATE TRIGGER refuse_delete BEFORE DELETE ON payment WHEN OLD.lcode = '201' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    } else {
        // PostgreSQL needs the trigger's body as a function, created before the trigger that names
        // it. It raises without a condition, so the choice of rows rests on the WHEN clause of the
        // trigger.
        c.execute(
            "CREATE OR REPLACE FUNCTION refuse_delete() RETURNS trigger LANGUAGE plpgsql AS "
            "$$ BEGIN RAISE EXCEPTION 'refused'; END $$");
        c.execute(
            "CREATE TRIGGER refuse_delete BEFORE DELETE ON payment FOR EACH ROW "
            "WHEN (OLD.lcode = '201') EXECUTE FUNCTION refuse_delete()");
    }
    const auto month = rowsOf("202505");
    auto visit = loggedIn("user1");
    // The expected rows stay the same for both passes, because the first failure must leave the
    // month complete for the second.
    for (const auto& [path, body] : std::vector<std::pair<std::string, json>>{
             {"/api/bulk/month/delete", {{"montid", "202505"}}},
             {"/api/bulk/item/delete", {{"montid", "202505"}, {"lcode", "201"}}}}) {
        auto answer = visit.postJson(path, body);
        EXPECT_EQ(test::boxesIn(answer), (Boxes{{"warning", "ลบข้อมูลไม่สำเร็จ"}})) << path;
        EXPECT_EQ(answer["failed"], true) << path;
        EXPECT_EQ(rowsOf("202505"), month) << path;
    }
    // The log gets its line for a delete that went through, even one of 0 rows, but not for one
    // that failed.
    EXPECT_EQ(logText().find("Delete Data"), std::string::npos);
}

// Runs the tests above once for each engine, which is why the failure test sets up its trigger in
// two dialects.
INSTANTIATE_TEST_SUITE_P(Engines, PaymentDelete,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
