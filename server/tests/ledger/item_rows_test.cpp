// One item's rows of a month for the whole group: the list, the save and delete rules, the
// export and exact amounts, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include "db/transaction.h"
#include "ledger/catalogue_save.h"
#include "ledger/payment_rules.h"
#include "payment_fixture.h"
#include "support/xlsx_reader.h"

namespace {

using nlohmann::json;
using test::Boxes;
namespace texts = ledger::texts;

class ItemRows : public test::PaymentFixture {
  protected:
    json save(const json& id, const std::string& montid, const std::string& code, const json& money,
              const std::string& lcode = "102") {
        json values = {{"montid", montid}, {"lcode", lcode}, {"code", code}, {"money", money}};
        return withVersion({{"id", id}, {"values", values}});
    }
};

TEST_P(ItemRows, ListsTheGroupsRowsOfTheItemAndMonth) {
    const int64_t first = addPayment("202507", "100002", "102", "20");
    addPayment("202507", "200001", "102", "30");  // another group's employee
    addPayment("202507", "999999", "102", "40");  // no employee at all
    addPayment("202506", "100001", "102", "50");  // another month
    addPayment("202507", "100001", "101", "60");  // another item
    const int64_t second = addPayment("202507", "100001", "102", "10");

    auto visit = loggedIn("user1");
    auto answer = visit.getRows("/api/ledger/item?lcode=102&montid=202507");
    EXPECT_EQ(idsOf(answer), (std::vector<int64_t>{first, second})) << answer.dump();
    EXPECT_EQ(answer["rows"][1], json({{"id", second},
                                       {"montid", "202507"},
                                       {"DEPNAME", "ฝ่ายบริหาร"},
                                       {"sortby", "1"},
                                       {"code", "100001"},
                                       {"money", "10"},
                                       {"lcode", "102"},
                                       {"tname", "ข้าราชการ"},
                                       {"groupdata", "01"},
                                       {"rowver", 0}}));
    EXPECT_EQ(answer["rows"][0]["DEPNAME"], "Accounts [East]");
    EXPECT_EQ(visit.getRows("/api/ledger/item?montid=202507"), json({{"rows", json::array()}}));
    EXPECT_EQ(visit.getRows("/api/ledger/item?lcode=102"), json({{"rows", json::array()}}));

    auto other = loggedIn("user2");
    auto theirs = other.getRows("/api/ledger/item?lcode=102&montid=256807");
    ASSERT_EQ(theirs["rows"].size(), 1u);
    EXPECT_EQ(theirs["rows"][0]["code"], "200001");
    EXPECT_EQ(other.get("/api/ledger/item/row?id=" + std::to_string(second))->status, 403);
    EXPECT_EQ(visit.getJson("/api/ledger/item/row?id=" + std::to_string(second))["row"],
              answer["rows"][1]);
}

TEST_P(ItemRows, EachRuleRefusesWithItsOwnBox) {
    const int64_t past = addPayment("202506", "100001", "102", "1");
    const struct {
        const char* what;
        json body;
        Boxes boxes;
    } cases[] = {
        {"the empty date's month, before the other rules",
         save(nullptr, "244212", "", ""),
         {{"information", texts::kCheckMonth}}},
        {"another group's employee",
         save(nullptr, "202507", "200001", "1"),
         {{"information", texts::kEnterEmployee}}},
        {"no such employee",
         save(nullptr, "202507", "999999", "1"),
         {{"information", texts::kEnterEmployee}}},
        {"no employee, before the amount",
         save(nullptr, "202506", "", ""),
         {{"information", texts::kEnterEmployee}}},
        {"no amount, before the past month",
         save(nullptr, "202506", "100001", ""),
         {{"information", texts::kEnterAmount}}},
        {"not an amount",
         save(nullptr, "202507", "100001", "1.2.3"),
         {{"information", texts::kInvalidAmount}}},
        {"a past month",
         save(nullptr, "202506", "100001", "1"),
         {{"warning", texts::kMonthClosed}}},
        {"a past row moved to an open month",
         save(past, "202507", "100001", "1"),
         {{"warning", texts::kMonthClosed}}},
        {"a row that is gone",
         save(987654, "202507", "100001", "1"),
         {{"warning", texts::kItemGone}}},
    };
    auto visit = loggedIn("user1");
    const int64_t before = paymentCount();
    const json pastBefore = stored(past);
    for (const auto& c : cases) {
        auto answer = visit.postJson("/api/ledger/item/save", c.body);
        EXPECT_EQ(answer["failed"], true) << c.what;
        EXPECT_EQ(test::boxesIn(answer), c.boxes) << c.what;
    }
    EXPECT_EQ(paymentCount(), before);
    EXPECT_EQ(stored(past), pastBefore);
}

TEST_P(ItemRows, SavesAndMovesRowsOfOpenMonths) {
    auto visit = loggedIn("user1");
    auto added = visit.postJson("/api/ledger/item/save", save(nullptr, "202507", "100002", "0"));
    ASSERT_FALSE(added.contains("failed")) << added.dump();
    EXPECT_EQ(added["row"]["money"], "0");
    EXPECT_EQ(added["row"]["DEPNAME"], "Accounts [East]");
    const int64_t id = added["row"]["id"].get<int64_t>();

    auto moved = visit.postJson("/api/ledger/item/save", save(id, "202509", "100001", "1,000.25"));
    ASSERT_FALSE(moved.contains("failed")) << moved.dump();
    EXPECT_EQ(moved["row"]["id"], id);
    EXPECT_EQ(stored(id)["montid"], "202509");
    EXPECT_EQ(stored(id)["code"], "100001");
    EXPECT_EQ(stored(id)["money"], "1000.25");
    EXPECT_TRUE(stored(id)["lname"].is_null());

    // Another group's row, or a row moved to another group's employee: neither is this group's.
    const int64_t theirs = addPayment("202507", "200001", "102", "30");
    EXPECT_EQ(visit.post("/api/ledger/item/save", save(theirs, "202507", "100001", "1"))->status,
              403);
    EXPECT_EQ(visit.post("/api/ledger/item/delete", withVersion({{"id", theirs}}))->status, 403);
    EXPECT_EQ(stored(theirs)["code"], "200001");
}

TEST_P(ItemRows, DeletesRowsOfOpenMonthsOnly) {
    const int64_t past = addPayment("202506", "100001", "102", "1");
    const int64_t current = addPayment("202507", "100001", "102", "1");
    auto visit = loggedIn("user1");
    auto refused = visit.postJson("/api/ledger/item/delete", withVersion({{"id", past}}));
    EXPECT_EQ(test::boxesIn(refused), (Boxes{{"warning", texts::kItemDeleteClosed}}));
    EXPECT_FALSE(stored(past).is_null());
    auto deleted = visit.postJson("/api/ledger/item/delete", withVersion({{"id", current}}));
    EXPECT_FALSE(deleted.contains("failed")) << deleted.dump();
    EXPECT_TRUE(stored(current).is_null());

    // A month later, the row saved in July is closed.
    const int64_t july = addPayment("202507", "100001", "102", "1");
    server.setToday(db::DateTime{2025, 8, 1, 0, 0, 0});
    EXPECT_EQ(test::boxesIn(visit.postJson("/api/ledger/item/delete", withVersion({{"id", july}}))),
              (Boxes{{"warning", texts::kItemDeleteClosed}}));
}

TEST_P(ItemRows, ExportsTheShownRowsInTheirOrder) {
    const int64_t a = addPayment("202507", "100001", "102", "1234.5");
    const int64_t b = addPayment("202507", "100002", "102", "20");
    const int64_t theirs = addPayment("202507", "200001", "102", "30");
    auto visit = loggedIn("user1");
    auto answer = visit.post("/api/ledger/item/export",
                             {{"lcode", "102"},
                              {"montid", "202507"},
                              {"order", {b, theirs, std::to_string(a), b, 987654}}});
    ASSERT_EQ(answer->status, 200);
    ASSERT_NE(answer->get_header_value("Content-Type").find("spreadsheetml"), std::string::npos)
        << answer->body;
    test::XlsxSheet sheet = test::XlsxFile(answer->body).sheet();
    ASSERT_EQ(sheet.rows.size(), 4u);
    EXPECT_EQ(sheet.texts(0), std::vector<std::string>{"Exported Grid"});
    EXPECT_EQ(sheet.texts(1),
              (std::vector<std::string>{"ปี เดือน", "หน่วยงาน", "ลำดับ", "รหัส", "บุคลากร", "จำนวนเงิน"}));
    EXPECT_EQ(sheet.texts(2), (std::vector<std::string>{"202507", "Accounts [East]", "2", "100002",
                                                        "Anna O'Brien", "20"}));
    EXPECT_EQ(sheet.texts(3), (std::vector<std::string>{"202507", "ฝ่ายบริหาร", "1", "100001",
                                                        "นายสมชาย ใจดี", "1234.5"}));
    EXPECT_EQ(sheet.cell(3, 5)->type, test::XlsxCell::Type::Number);
    EXPECT_EQ(sheet.cell(3, 5)->numberFormat, "#,##0.00");

    EXPECT_EQ(visit
                  .post("/api/ledger/item/export",
                        {{"lcode", "102"}, {"montid", "202507"}, {"order", {1.5}}})
                  ->status,
              400);
}

// Ten thousand rows of 0.01 make 100 exactly: in the list's amounts and in SQL's own SUM.
TEST_P(ItemRows, AmountsAddUpExactly) {
    auto& c = database.connection();
    {
        // A hundred rows a statement spare the server engine 9,900 round trips.
        std::string sql = "INSERT INTO payment (montid, code, lcode, money) VALUES ";
        for (int i = 0; i < 100; ++i)
            sql += std::string(i ? ", " : "") + "('202507', '100001', '102', :m)";
        db::Transaction transaction(c);
        db::Statement hundred = c.prepare(sql);
        for (int i = 0; i < 100; ++i) hundred.execute({{"m", db::Money::parse("0.01")}});
        transaction.commit();
    }
    auto visit = loggedIn("user1");
    auto rows = visit.getRows("/api/ledger/item?lcode=102&montid=202507")["rows"];
    ASSERT_EQ(rows.size(), 10000u);
    db::Money total;
    for (const auto& row : rows) total += db::Money::parse(row["money"].get<std::string>());
    EXPECT_EQ(total, db::Money::parse("100"));
    EXPECT_EQ(c.query("SELECT SUM(money) AS total FROM payment WHERE lcode = '102' AND "
                      "montid = '202507'")
                  .rows.at(0)
                  .money("total"),
              db::Money::parse("100.00"));

    auto saved = visit.postJson("/api/ledger/item/save", save(nullptr, "202507", "100002", "0.01"));
    EXPECT_EQ(saved["row"]["money"], "0.01");
}

INSTANTIATE_TEST_SUITE_P(Engines, ItemRows,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
