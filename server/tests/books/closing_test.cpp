// Closing a paid month: the close and the reopen with their records, who may reopen, and every
// write path refusing the month's rows with the box that names who closed it, on SQLite and on
// PostgreSQL.
#include <gtest/gtest.h>

#include <functional>

#include "books/books_fixture.h"

namespace {

using nlohmann::json;

class Closing : public test::BooksFixture {};

const std::string kClosedBox = "เดือน 07/2568 ปิดงวดแล้ว โดย ผู้ใช้กลุ่มหนึ่ง เมื่อ 15/07/2568 09:30 น.";

TEST_P(Closing, TheConfirmationNamesTheMonthTheGroupAndItsFigures) {
    auto user1 = loggedIn("user1");
    auto asked = user1.postJson("/api/books/close/ask", {{"montid", "256807"}});
    ASSERT_EQ(test::boxesIn(asked).size(), 1u) << asked.dump();
    EXPECT_EQ(asked["messages"][0]["kind"], "confirmation");
    EXPECT_EQ(asked["messages"][0]["buttons"], json({"Yes", "No"}));
    EXPECT_EQ(test::lastBox(asked),
              "ปิดงวดเดือน 07/2568 ของกลุ่ม 01 กองคลัง\r\nรายรับ 1,000.00 บาท รายจ่าย 50.00 บาท สุทธิ "
              "950.00 บาท (2 คน 2 รายการ)\r\nยืนยันการปิดงวดหรือไม่ "
              "เมื่อปิดงวดแล้วจะแก้ไขหรือลบข้อมูลของเดือนนี้ไม่ได้");
    EXPECT_TRUE(recordsOf("month.close").empty()) << "asking changes nothing";

    auto closed = user1.postJson("/api/books/close", {{"montid", "202507"}});
    EXPECT_EQ(test::lastBox(closed), "ปิดงวดเดือน 07/2568 แล้ว") << closed.dump();
    auto state = user1.getJson("/api/books/month?montid=202507");
    EXPECT_EQ(state["closed"]["username"], "ผู้ใช้กลุ่มหนึ่ง");
    EXPECT_EQ(state["closed"]["text"].get<std::string>().rfind(kClosedBox, 0), 0u) << state;
    EXPECT_EQ(state["canReopen"], false);
    EXPECT_EQ(loggedIn("user2").getJson("/api/books/month?montid=202507")["closed"], nullptr)
        << "the other group's month stays open";

    const auto records = recordsOf("month.close");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["montid"], "202507");
    EXPECT_EQ(records[0]["groupdata"], "01");
    EXPECT_EQ(records[0]["newvalues"], json({{"montid", "202507"},
                                             {"income", "1000"},
                                             {"deductions", "50"},
                                             {"net", "950"},
                                             {"employees", 2},
                                             {"rows", 2}}));
    // Its register: every employee of the group, the one without a code too.
    EXPECT_EQ(tableOf("SELECT code FROM closedemployees WHERE montid = '202507'").size(), 5u);

    const auto again = user1.postJson("/api/books/close", {{"montid", "202507"}});
    EXPECT_TRUE(again.contains("failed"));
    EXPECT_EQ(test::lastBox(again).rfind(kClosedBox, 0), 0u) << again.dump();
    EXPECT_EQ(test::lastBox(user1.postJson("/api/books/close/ask", {{"montid", "202508"}})),
              "ยังไม่ถึงเดือนนี้ จึงยังปิดงวดไม่ได้");
    EXPECT_EQ(test::lastBox(user1.postJson("/api/books/close", {{"montid", ""}})),
              "กรุณาเลือกเดือนที่ต้องการปิดงวด");
}

TEST_P(Closing, OnlyTheAdministratorOrAUserGivenTheRightReopensAndWithAReason) {
    auto user1 = loggedIn("user1");
    close(user1, "202507");
    auto refused = user1.post("/api/books/reopen", {{"montid", "202507"}, {"reason", "แก้"}});
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 403);

    auto admin = loggedIn("admin");
    EXPECT_EQ(admin.getJson("/api/books/month?montid=202507")["canReopen"], true);
    EXPECT_EQ(
        test::lastBox(admin.postJson("/api/books/reopen", {{"montid", "202507"}, {"reason", " "}})),
        "กรุณาระบุเหตุผลที่เปิดงวด");
    auto reopened =
        admin.postJson("/api/books/reopen", {{"montid", "202507"}, {"reason", "ลืมค่าล่วงเวลา"}});
    EXPECT_EQ(test::lastBox(reopened), "เปิดงวดเดือน 07/2568 แล้ว") << reopened.dump();
    EXPECT_TRUE(tableOf("SELECT * FROM closedemployees").empty()) << "its register goes with it";
    const auto records = recordsOf("month.reopen");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]["usercode"], "83527");
    EXPECT_EQ(records[0]["oldvalues"]["username"], "ผู้ใช้กลุ่มหนึ่ง");
    EXPECT_EQ(records[0]["newvalues"]["reason"], "ลืมค่าล่วงเวลา");
    EXPECT_EQ(records[0]["newvalues"]["net"], "950");
    EXPECT_EQ(test::lastBox(
                  admin.postJson("/api/books/reopen", {{"montid", "202507"}, {"reason", "อีกครั้ง"}})),
              "เดือนนี้ยังไม่ได้ปิดงวด");

    // The right in musr, read at each call.
    close(user1, "202507");
    database.connection().execute("UPDATE musr SET canreopen = 1 WHERE USRCODE = '10001'");
    EXPECT_EQ(user1.getJson("/api/books/month?montid=202507")["canReopen"], true);
    auto own = user1.postJson("/api/books/reopen", {{"montid", "202507"}, {"reason", "ผิดงวด"}});
    EXPECT_FALSE(own.contains("failed")) << own.dump();
    EXPECT_EQ(recordsOf("month.reopen").size(), 2u);
}

TEST_P(Closing, EveryWriteOfTheMonthsRowsIsRefusedWithTheBoxThatNamesTheClose) {
    auto user1 = loggedIn("user1");
    close(user1, "202507");
    const json before = paymentTable();
    const auto records = tableOf("SELECT id FROM changelog").size();
    auto personSave = [&](const json& id, const json& montid) {
        return user1.postJson(
            "/api/ledger/person/save",
            {{"kind", "income"},
             {"id", id},
             {"rowver", 0},
             {"values",
              {{"montid", montid}, {"code", "100001"}, {"lcode", "101"}, {"money", "5"}}}});
    };
    const struct {
        const char* what;
        std::function<json()> call;
    } cases[] = {
        {"a new row on the person screen", [&] { return personSave(nullptr, "202507"); }},
        {"a row of the month changed", [&] { return personSave(july, "202507"); }},
        {"a row moved out of the month", [&] { return personSave(july, "202508"); }},
        {"a row moved into the month", [&] { return personSave(august, "202507"); }},
        {"a new row on the item screen",
         [&] {
             return user1.postJson(
                 "/api/ledger/item/save",
                 {{"id", nullptr},
                  {"values",
                   {{"montid", "202507"}, {"code", "100002"}, {"lcode", "101"}, {"money", "1"}}}});
         }},
        {"a row deleted on the person screen",
         [&] {
             return user1.postJson("/api/ledger/person/delete",
                                   {{"kind", "income"}, {"id", july}, {"rowver", 0}});
         }},
        {"a row deleted on the item screen",
         [&] {
             return user1.postJson("/api/ledger/item/delete", {{"id", july}, {"rowver", 0}});
         }},
        {"a month copied into it",
         [&] {
             return user1.postJson("/api/bulk/month/copy", {{"from", "256701"}, {"to", "202507"}});
         }},
        {"an item copied into it",
         [&] {
             return user1.postJson("/api/bulk/item/copy",
                                   {{"from", "256701"}, {"to", "202507"}, {"lcode", "101"}});
         }},
        {"the month deleted",
         [&] {
             return user1.postJson("/api/bulk/month/delete", {{"montid", "202507"}});
         }},
        {"an item of it deleted",
         [&] {
             return user1.postJson("/api/bulk/item/delete",
                                   {{"montid", "202507"}, {"lcode", "201"}});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const json answer = c.call();
        EXPECT_EQ(answer["failed"], true) << answer.dump();
        EXPECT_EQ(test::lastBox(answer).rfind(kClosedBox, 0), 0u) << answer.dump();
        EXPECT_EQ(answer["messages"].back()["kind"], "warning");
    }
    EXPECT_EQ(paymentTable(), before) << "nothing was written";
    EXPECT_EQ(tableOf("SELECT id FROM changelog").size(), records) << "nor recorded";

    // The other group's month is open; the group's next month too.
    auto user2 = loggedIn("user2");
    auto theirs = user2.postJson("/api/bulk/month/copy", {{"from", "202507"}, {"to", "202507"}});
    EXPECT_EQ(theirs["copied"], 1) << theirs.dump();
    auto next = personSave(august, "202508");
    EXPECT_FALSE(next.contains("failed")) << next.dump();
}

// An employee moved to another group after the close: that group's month is open, but the
// employee's rows of the month are in the closed books of the group they came from.
TEST_P(Closing, AMovedEmployeesRowsStayClosedInTheirNewGroup) {
    auto user1 = loggedIn("user1");
    close(user1, "202507");
    auto moved =
        user1.postJson("/api/personnel/save", {{"key", "100001"},
                                               {"inserting", false},
                                               {"rowver", version("employees", "code", "100001")},
                                               {"values", {{"groupdata", "02"}}},
                                               {"moveConfirmed", true}});
    ASSERT_FALSE(moved.contains("failed")) << moved.dump();
    auto user2 = loggedIn("user2");
    const json before = paymentTable();
    auto saved = user2.postJson(
        "/api/ledger/person/save",
        {{"kind", "income"},
         {"id", july},
         {"rowver", version("payment", "id", july)},
         {"values", {{"montid", "202507"}, {"code", "100001"}, {"lcode", "101"}, {"money", "9"}}}});
    EXPECT_EQ(test::lastBox(saved).rfind(kClosedBox, 0), 0u) << saved.dump();
    auto deleted = user2.postJson("/api/bulk/month/delete", {{"montid", "202507"}});
    EXPECT_EQ(test::lastBox(deleted).rfind(kClosedBox, 0), 0u) << deleted.dump();
    EXPECT_EQ(paymentTable(), before);
    // Their rows of a month nobody closed are theirs to change.
    auto next = user2.postJson(
        "/api/ledger/person/save",
        {{"kind", "income"},
         {"id", august},
         {"rowver", version("payment", "id", august)},
         {"values", {{"montid", "202508"}, {"code", "100001"}, {"lcode", "101"}, {"money", "9"}}}});
    EXPECT_FALSE(next.contains("failed")) << next.dump();
}

TEST_P(Closing, WhatTheClosedMonthsFiguresRestOnIsNotDeleted) {
    auto user1 = loggedIn("user1");
    close(user1, "202507");
    // An employee paid in the month: the box says why and offers the status instead.
    auto asked = user1.postJson("/api/personnel/delete", {{"key", "100001"}});
    EXPECT_EQ(asked["offer"], "status") << asked.dump();
    EXPECT_EQ(asked["messages"][0]["buttons"], json({"Yes", "No"}));
    EXPECT_EQ(test::lastBox(asked),
              "ลบข้อมูลบุคลากรนี้ไม่ได้ เพราะมีรายการเงินในเดือนที่ปิดงวดแล้ว (07/2568)\r\n"
              "ต้องการเปลี่ยนสถานภาพของบุคลากรแทนหรือไม่");
    auto confirmed =
        user1.postJson("/api/personnel/delete/confirmed",
                       {{"key", "100001"}, {"rowver", version("employees", "code", "100001")}});
    EXPECT_EQ(confirmed["failed"], true) << confirmed.dump();
    EXPECT_EQ(tableOf("SELECT code FROM employees WHERE code = '100001'").size(), 1u);
    // One without rows in a closed month goes as before.
    EXPECT_EQ(user1.postJson("/api/personnel/delete", {{"key", "100004"}})["messages"][0]["text"],
              "ยืนยันการลบข้อมูล\r\nกดปุ่ม ok");

    // An item with rows in the month keeps its code and stays.
    auto admin = loggedIn("admin");
    auto item = admin.postJson("/api/catalogue/delete/confirmed",
                               {{"key", "201"}, {"rowver", version("datalist", "lcode", "201")}});
    EXPECT_EQ(test::lastBox(item), "ลบรายการนี้ไม่ได้ เพราะมีรายการเงินในเดือนที่ปิดงวดแล้ว (07/2568)")
        << item.dump();
    auto recoded = admin.postJson(
        "/api/catalogue/save",
        {{"key", "201"},
         {"rowver", version("datalist", "lcode", "201")},
         {"values", {{"lcode", "209"}, {"lcase", 2}, {"lname", "ภาษี"}, {"cstat", true}}}});
    EXPECT_EQ(test::lastBox(recoded).rfind("เปลี่ยนรหัสรายการนี้ไม่ได้", 0), 0u) << recoded.dump();
    auto renamed = admin.postJson(
        "/api/catalogue/save",
        {{"key", "201"},
         {"rowver", version("datalist", "lcode", "201")},
         {"values", {{"lcode", "201"}, {"lcase", 2}, {"lname", "ภาษีเงินได้"}, {"cstat", true}}}});
    EXPECT_FALSE(renamed.contains("failed")) << renamed.dump();
}

// A database not yet upgraded: nothing is closed, every write goes on as before, and the log
// says once why.
TEST_P(Closing, WithoutTheTablesNoMonthIsClosedAndEveryWriteGoesOn) {
    for (const char* table : {"closedmonth", "closedemployees", "changekept"})
        database.connection().execute(std::string("DROP TABLE ") + table);
    auto user1 = loggedIn("user1");
    auto user2 = loggedIn("user2");
    auto state = user1.getJson("/api/books/month?montid=202507");
    EXPECT_EQ(state["available"], false);
    EXPECT_EQ(state["closed"], nullptr);
    EXPECT_EQ(test::lastBox(user1.postJson("/api/books/close", {{"montid", "202507"}})),
              "ฐานข้อมูลนี้ยังปิดงวดไม่ได้ ผู้ดูแลระบบต้องใช้คำสั่ง salary-admin upgrade ปรับปรุงฐานข้อมูลก่อน");
    auto deleted = user1.postJson("/api/bulk/month/delete", {{"montid", "202507"}});
    EXPECT_EQ(deleted["deleted"], 2) << deleted.dump();
    EXPECT_EQ(recordsOf("bulk.delete").size(), 1u) << "recorded, without kept rows";
    EXPECT_FALSE(user2.getRows("/api/review/month?montid=202507").contains("failed"));
    auto asked = user1.postJson("/api/personnel/delete", {{"key", "100001"}});
    EXPECT_EQ(test::lastBox(asked), "ยืนยันการลบข้อมูล\r\nกดปุ่ม ok");
    const std::string log = logText();
    const std::string warning = "the database has no closedmonth table";
    ASSERT_NE(log.find(warning), std::string::npos) << log;
    EXPECT_EQ(log.find(warning, log.find(warning) + 1), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Engines, Closing,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
