// Every delete undone from the history: the rows a delete removed come back as they were, row
// for row, with a record of their own, once, while their month is open and nothing has taken
// their place; on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <functional>

#include "books/books_fixture.h"
#include "db/batch_insert.h"
#include "db/date_column.h"
#include "db/transaction.h"

namespace {

using nlohmann::json;

const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(40, '\x07');

class Restore : public test::BooksFixture {
  protected:
    // The history's record of the last change of that action, and its restore state as listed.
    json lastRecord(test::Visit& visit, const std::string& action, const std::string& montid) {
        const json listed = visit.getRows("/api/history?montid=" + montid + "&action=" + action);
        EXPECT_FALSE(listed["rows"].empty()) << listed.dump();
        return listed["rows"].empty() ? json() : listed["rows"][0];
    }

    json restore(test::Visit& visit, const json& record) {
        const json asked = visit.postJson("/api/history/restore", {{"id", record["id"]}});
        if (asked.contains("failed")) return asked;
        EXPECT_EQ(asked["messages"][0]["kind"], "confirmation") << asked.dump();
        return visit.postJson("/api/history/restore/confirmed", {{"id", record["id"]}});
    }
};

TEST_P(Restore, EachKindOfDeleteComesBackAsItWas) {
    auto& c = database.connection();
    c.execute(
        "UPDATE payment SET lname = 'เงินเดือน', banknumber = '123-4', inserted = :day, insertBy = "
        "'01', sent = '1', money = 1000.1234, rowver = 3 WHERE id = :id",
        {{"day", db::dateColumnValue(c.dialect().engine(), {2025, 7, 1, 0, 0, 0})}, {"id", july}});
    auto user1 = loggedIn("user1");
    auto picture = user1.client().Post(
        "/api/personnel/picture", user1.headers(),
        httplib::MultipartFormDataItems{
            {"mode", "save", "", ""},
            {"key", "100004", "", ""},
            {"rowver", std::to_string(version("employees", "code", "100004")), "", ""},
            {"picture", kPng, "photo.png", "image/png"}});
    ASSERT_TRUE(picture && picture->status == 200);
    user1.postJson("/api/personnel/save", {{"key", "100004"},
                                           {"inserting", false},
                                           {"rowver", version("employees", "code", "100004")},
                                           {"values", {{"password", "ลับมาก"}}}});
    auto admin = loggedIn("admin");

    const struct {
        const char* what;
        test::Visit* visit;
        std::string table;  // what must read back as it was
        std::function<json()> remove;
        std::string action, montid;
    } cases[] = {
        {"a payment row deleted on its screen", &user1,
         "SELECT * FROM payment WHERE id = " + std::to_string(july),
         [&] {
             return user1.postJson("/api/ledger/person/delete",
                                   {{"kind", "income"}, {"id", july}, {"rowver", 3}});
         },
         "payment.delete", "202507"},
        {"an employee with a picture and a password", &user1,
         "SELECT * FROM employees WHERE code IN ('100004', '100001') ORDER BY code",
         [&] {
             return user1.postJson(
                 "/api/personnel/delete/confirmed",
                 {{"key", "100004"}, {"rowver", version("employees", "code", "100004")}});
         },
         "employee.delete", "202507"},
        {"a catalogue item", &admin, "SELECT * FROM datalist ORDER BY lcode",
         [&] {
             return admin.postJson(
                 "/api/catalogue/delete/confirmed",
                 {{"key", "202"}, {"rowver", version("datalist", "lcode", "202")}});
         },
         "item.delete", "202507"},
        {"a month deleted in bulk", &user1, "SELECT * FROM payment ORDER BY id",
         [&] {
             return user1.postJson("/api/bulk/month/delete", {{"montid", "202507"}});
         },
         "bulk.delete", "202507"},
        {"an item of a month deleted in bulk", &user1, "SELECT * FROM payment ORDER BY id",
         [&] {
             return user1.postJson("/api/bulk/item/delete",
                                   {{"montid", "202508"}, {"lcode", "101"}});
         },
         "bulk.delete", "202508"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const json before = tableOf(c.table);
        const json removed = c.remove();
        ASSERT_FALSE(removed.contains("failed")) << removed.dump();
        ASSERT_NE(tableOf(c.table), before);
        const json record = lastRecord(*c.visit, c.action, c.montid);
        EXPECT_EQ(record["restore"], "open") << record.dump();
        const json restored = restore(*c.visit, record);
        EXPECT_FALSE(restored.contains("failed")) << restored.dump();
        EXPECT_EQ(test::lastBox(restored).rfind("กู้คืนข้อมูลแล้ว ", 0), 0u) << restored.dump();
        EXPECT_EQ(tableOf(c.table), before) << "row for row";
        EXPECT_EQ(lastRecord(*c.visit, c.action, c.montid)["restore"], "done");
        const json again = c.visit->postJson("/api/history/restore", {{"id", record["id"]}});
        EXPECT_EQ(test::lastBox(again), "ข้อมูลของรายการนี้กู้คืนไปแล้ว") << again.dump();
        const json own = lastRecord(*c.visit, "history.restore", c.montid);
        EXPECT_EQ(own["rowkey"], record["id"].dump());
        EXPECT_EQ(own["after"]["record"], record["id"]);
    }
}

TEST_P(Restore, WhereARowsPlaceIsTakenOrItsMonthClosedNothingComesBack) {
    auto user1 = loggedIn("user1");
    auto user2 = loggedIn("user2");
    const auto deleted = [&](const char* path, const json& body, const char* action,
                             const char* montid) {
        const json answer = user1.postJson(path, body);
        EXPECT_FALSE(answer.contains("failed")) << answer.dump();
        return lastRecord(user1, action, montid);
    };
    const json month =
        deleted("/api/bulk/month/delete", {{"montid", "202508"}}, "bulk.delete", "202508");
    user1.postJson("/api/bulk/month/copy", {{"from", "202507"}, {"to", "202508"}});
    const json row = deleted("/api/ledger/person/delete",
                             {{"kind", "deduction"}, {"id", july + 1}, {"rowver", 0}},
                             "payment.delete", "202507");
    const json employee = deleted("/api/personnel/delete/confirmed",
                                  {{"key", "100004"}, {"rowver", 0}}, "employee.delete", "202507");
    user1.postJson(
        "/api/personnel/save",
        {{"key", nullptr}, {"inserting", true}, {"values", {{"code", "100004"}, {"name", "ซ้ำ"}}}});
    const json paid =
        deleted("/api/ledger/person/delete", {{"kind", "income"}, {"id", july}, {"rowver", 0}},
                "payment.delete", "202507");
    user1.postJson("/api/personnel/save", {{"key", "100001"},
                                           {"inserting", false},
                                           {"rowver", version("employees", "code", "100001")},
                                           {"values", {{"groupdata", "02"}}},
                                           {"moveConfirmed", true}});
    const json payments = paymentTable();
    const struct {
        const char* what;
        json record;
        std::string box;
    } cases[] = {
        {"a month filled again", month, "กู้คืนไม่ได้ เพราะเดือน 08/2568 มีข้อมูลใหม่แล้ว"},
        {"an employee's code taken", employee, "กู้คืนไม่ได้ เพราะมีบุคลากรรหัส 100004 อยู่แล้ว"},
        {"an employee moved away", paid, "กู้คืนไม่ได้ เพราะบุคลากรรหัส 100001 ไม่อยู่ในกลุ่มข้อมูลนี้แล้ว"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const json answer = restore(user1, c.record);
        EXPECT_EQ(answer["failed"], true) << answer.dump();
        EXPECT_EQ(test::lastBox(answer), c.box);
        EXPECT_EQ(
            user1.postJson("/api/history/restore/confirmed", {{"id", c.record["id"]}})["failed"],
            true);
    }
    // A closed month: listed as such, refused with the close's box.
    close(user1, "202507");
    EXPECT_EQ(lastRecord(user1, "payment.delete", "202507")["restore"], "closed");
    const json closed = restore(user1, row);
    EXPECT_EQ(test::lastBox(closed).rfind("เดือน 07/2568 ปิดงวดแล้ว", 0), 0u) << closed.dump();
    EXPECT_EQ(paymentTable(), payments) << "nothing came back";
    // Another group's record is not theirs to name.
    auto theirs = user2.post("/api/history/restore/confirmed", {{"id", row["id"]}});
    ASSERT_TRUE(theirs);
    EXPECT_EQ(theirs->status, 403);
    // The catalogue's restore is the administrator's.
    auto admin = loggedIn("admin");
    admin.postJson("/api/catalogue/delete/confirmed",
                   {{"key", "102"}, {"rowver", version("datalist", "lcode", "102")}});
    const json item = lastRecord(admin, "item.delete", "202507");
    auto user = loggedIn("user1");
    auto refused = user.post("/api/history/restore", {{"id", item["id"]}});
    EXPECT_EQ(refused->status, 403);
}

// A month of 17,430 rows of every kind of value goes and comes back identical, row for row.
TEST_P(Restore, AWholeMonthOfSeventeenThousandRowsComesBackRowForRow) {
    auto& c = database.connection();
    const auto engine = c.dialect().engine();
    {
        db::Transaction transaction(c);
        db::BatchInsert insert(c, "payment",
                               {"montid", "code", "lcode", "lname", "lsname", "money", "banknumber",
                                "inserted", "updated", "insertBy", "updateBy", "sent", "rowver"});
        const char* codes[] = {"100001", "100002", "100003", "100004"};
        const char* items[] = {"101", "102", "201", "202"};
        for (int i = 0; i < 17430; ++i) {
            auto optionalText = [&](bool given, std::string text) {
                return given ? db::Value(std::move(text)) : db::Value();
            };
            insert.add({std::string("202506"), std::string(codes[i % 4]),
                        std::string(items[i / 4 % 4]), optionalText(i % 3 != 0, "เงินเดือน"),
                        optionalText(i % 5 != 0, "ค\"า'ง"),
                        db::Money::fromUnits(int64_t{i} * 12345 - 500000),
                        optionalText(i % 2 == 0, "123-456-" + std::to_string(i)),
                        i % 7 == 0 ? db::Value()
                                   : db::dateColumnValue(engine, {2025, 6, 1 + i % 28, 0, 0, 0}),
                        db::dateColumnValue(engine, {2025, 7, 2, 0, 0, 0}), std::string("01"),
                        optionalText(i % 11 != 0, "10001"), optionalText(i % 13 == 0, "1"),
                        int64_t{i % 9}});
        }
        insert.flush();
        transaction.commit();
    }
    const std::string month = "SELECT * FROM payment WHERE montid = '202506' ORDER BY id";
    const json before = tableOf(month);
    ASSERT_EQ(before.size(), 17430u);
    auto user1 = loggedIn("user1");
    const json deleted = user1.postJson("/api/bulk/month/delete", {{"montid", "202506"}});
    ASSERT_EQ(deleted["deleted"], 17430) << deleted.dump();
    EXPECT_TRUE(tableOf(month).empty());
    const json restored = restore(user1, lastRecord(user1, "bulk.delete", "202506"));
    EXPECT_EQ(restored["restored"], 17430) << restored.dump();
    EXPECT_EQ(tableOf(month), before);
    // New rows still get ids of their own after the ones written back.
    const int64_t next = addPayment("202509", "100001", "101", "1");
    EXPECT_GT(next, before.back()["id"].get<int64_t>());
}

INSTANTIATE_TEST_SUITE_P(Engines, Restore,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
