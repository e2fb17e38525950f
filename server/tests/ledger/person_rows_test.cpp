// One employee's income and deduction rows: the lists, the save rules and the delete rules, on
// SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include "ledger/catalogue_save.h"
#include "ledger/payment_rules.h"
#include "payment_fixture.h"

namespace {

using nlohmann::json;
using test::Boxes;
namespace texts = ledger::texts;

class PersonRows : public test::PaymentFixture {
  protected:
    json save(const std::string& kind, const json& id, const json& values) {
        return withVersion({{"kind", kind}, {"id", id}, {"values", values}});
    }
    static json values(const std::string& montid, const std::string& lcode, const json& money,
                       const std::string& code = "100001") {
        return {{"montid", montid}, {"code", code}, {"lcode", lcode}, {"money", money}};
    }
};

TEST_P(PersonRows, ListsTheKindsRowsOfTheEmployeeAndMonth) {
    // 100001 in July: two income items, an income code the catalogue lacks, two deductions (one
    // the catalogue lacks) and code 200, which is of neither kind.
    const int64_t salary = addPayment("202507", "100001", "101", "1000");
    const int64_t living = addPayment("202507", "100001", "102", "250.5");
    const int64_t unknownIncome = addPayment("202507", "100001", "150", "7");
    const int64_t salaryAgain = addPayment("202507", "100001", "101", "0.01");
    const int64_t tax = addPayment("202507", "100001", "201", "300");
    const int64_t unknownDeduction = addPayment("202507", "100001", "250", "8");
    addPayment("202507", "100001", "200", "9");
    addPayment("202506", "100001", "101", "1000");  // another month
    addPayment("202507", "100002", "101", "1000");  // another employee

    auto visit = loggedIn("user1");
    auto income = visit.getRows("/api/ledger/person?kind=income&code=100001&montid=202507");
    EXPECT_EQ(idsOf(income), (std::vector<int64_t>{salary, salaryAgain, living, unknownIncome}))
        << income.dump();
    EXPECT_EQ(income["rows"][2], json({{"id", living},
                                       {"montid", "202507"},
                                       {"code", "100001"},
                                       {"lcode", "102"},
                                       {"money", "250.5"},
                                       {"rowver", 0},
                                       {"Dlname", "ค่าครองชีพ"},
                                       {"Dlsname", "ค่าครองชีพ"}}));
    EXPECT_TRUE(income["rows"][3]["Dlname"].is_null());
    EXPECT_TRUE(income["rows"][3]["Dlsname"].is_null());

    auto deductions = visit.getRows("/api/ledger/person?kind=deduction&code=100001&montid=202507");
    EXPECT_EQ(idsOf(deductions), (std::vector<int64_t>{tax, unknownDeduction}));
    EXPECT_EQ(deductions["rows"][0]["Dlname"], "ภาษี");

    // The month in the Buddhist era names the same month.
    EXPECT_EQ(idsOf(visit.getRows("/api/ledger/person?kind=income&code=100001&montid=256807")),
              idsOf(income));
    // Without an employee or a month there is nothing to list.
    EXPECT_EQ(visit.getRows("/api/ledger/person?kind=income&montid=202507"),
              json({{"rows", json::array()}}));
    EXPECT_EQ(visit.getRows("/api/ledger/person?kind=income&code=100001"),
              json({{"rows", json::array()}}));
    EXPECT_EQ(visit.get("/api/ledger/person?kind=both&code=100001&montid=202507")->status, 400);
}

TEST_P(PersonRows, AnotherGroupsEmployeeIsNeverListedOrRead) {
    const int64_t theirs = addPayment("202507", "200001", "101", "500");
    auto visit = loggedIn("user1");
    for (const char* code : {"200001", "999999"}) {
        auto answer =
            visit.get(std::string("/api/ledger/person?kind=income&montid=202507&code=") + code);
        EXPECT_EQ(answer->status, 403) << code;
        EXPECT_EQ(answer->body.find("500"), std::string::npos);
    }
    EXPECT_EQ(visit.get("/api/ledger/person/row?id=" + std::to_string(theirs))->status, 403);

    auto owner = loggedIn("user2");
    auto row = owner.getJson("/api/ledger/person/row?id=" + std::to_string(theirs))["row"];
    EXPECT_EQ(row["money"], "500");
    EXPECT_EQ(row["Dlname"], "เงินเดือน");
    EXPECT_EQ(owner.getJson("/api/ledger/person/row?id=987654"), json({{"row", nullptr}}));
}

// Each case breaks one rule (and, where it says so, later ones too): the first rule broken
// answers, nothing is written.
TEST_P(PersonRows, EachRuleRefusesWithItsOwnBox) {
    const struct {
        const char* what;
        const char* kind;
        json values;
        Boxes boxes;
    } cases[] = {
        {"the empty date's month, before the past-month rule",
         "income",
         values("244212", "999", ""),
         {{"information", texts::kCheckMonth}}},
        {"the empty date's month in the Gregorian era",
         "income",
         values("189912", "101", "1"),
         {{"information", texts::kCheckMonth}}},
        {"no amount",
         "income",
         values("202507", "101", ""),
         {{"information", texts::kEnterAmount}}},
        {"blank amount",
         "income",
         values("202507", "101", "  "),
         {{"information", texts::kEnterAmount}}},
        {"null amount",
         "deduction",
         values("202506", "201", nullptr),
         {{"information", texts::kEnterAmount}}},
        {"not an amount",
         "income",
         values("202507", "101", "12a"),
         {{"information", texts::kInvalidAmount}}},
        {"income item as a deduction",
         "deduction",
         values("202507", "101", "1"),
         {{"information", texts::kEnterItem}}},
        {"deduction item as income",
         "income",
         values("202507", "201", "1"),
         {{"information", texts::kEnterItem}}},
        {"code 200 is of neither kind",
         "income",
         values("202507", "200", "1"),
         {{"information", texts::kEnterItem}}},
        {"an item the catalogue lacks",
         "income",
         values("202507", "150", "1"),
         {{"information", texts::kEnterItem}}},
        {"no item", "deduction", values("202507", "", "1"), {{"information", texts::kEnterItem}}},
        {"a past month",
         "income",
         values("202506", "101", "1"),
         {{"warning", texts::kMonthClosed}}},
        {"a past month in the Buddhist era",
         "deduction",
         values("256806", "202", "1"),
         {{"warning", texts::kMonthClosed}}},
        {"no month counts as past",
         "income",
         values("", "101", "1"),
         {{"warning", texts::kMonthClosed}}},
    };
    auto visit = loggedIn("user1");
    const int64_t before = paymentCount();
    for (const auto& c : cases) {
        auto answer = visit.postJson("/api/ledger/person/save", save(c.kind, nullptr, c.values));
        EXPECT_EQ(answer["failed"], true) << c.what;
        EXPECT_EQ(test::boxesIn(answer), c.boxes) << c.what;
    }
    EXPECT_EQ(paymentCount(), before);
}

TEST_P(PersonRows, SavesAmountsAsGivenInTheCurrentOrALaterMonth) {
    const struct {
        const char* kind;
        json values;
        const char* montid;
        const char* money;
    } cases[] = {
        {"income", values("202507", "101", "0"), "202507", "0"},
        {"income", values("202507", "102", "1,234.50"), "202507", "1234.5"},
        {"deduction", values("256808", "201", " -12.3456 "), "202508", "-12.3456"},
        {"deduction", values("203001", "202", 1500), "203001", "1500"},
    };
    auto visit = loggedIn("user1");
    for (const auto& c : cases) {
        auto answer = visit.postJson("/api/ledger/person/save", save(c.kind, nullptr, c.values));
        ASSERT_FALSE(answer.contains("failed")) << answer.dump();
        const json& row = answer["row"];
        EXPECT_EQ(row["montid"], c.montid);
        EXPECT_EQ(row["money"], c.money);
        EXPECT_EQ(row["lcode"], c.values["lcode"]);
        EXPECT_FALSE(row["Dlname"].is_null());
        // Only the four columns are written.
        json expected = {
            {"montid", c.montid},    {"code", "100001"},    {"lcode", c.values["lcode"]},
            {"money", c.money},      {"lname", nullptr},    {"lsname", nullptr},
            {"banknumber", nullptr}, {"inserted", nullptr}, {"updated", nullptr},
            {"insertBy", nullptr},   {"updateBy", nullptr}, {"sent", nullptr}};
        EXPECT_EQ(stored(row["id"].get<int64_t>()), expected);
    }
    // A JSON fraction would have passed through binary floating point.
    auto fraction = visit.post("/api/ledger/person/save",
                               save("income", nullptr, values("202507", "101", 0.1)));
    EXPECT_EQ(fraction->status, 400);
    auto badMonth = visit.post("/api/ledger/person/save",
                               save("income", nullptr, values("202513", "101", "1")));
    EXPECT_EQ(badMonth->status, 400);
}

TEST_P(PersonRows, ChangesRowsOfTheCurrentMonthOnly) {
    const int64_t past = addPayment("202506", "100001", "101", "1000");
    const int64_t current = addPayment("202507", "100001", "101", "1000");
    database.connection().execute(
        "UPDATE payment SET lname = 'kept', banknumber = '123', insertBy = 'other', sent = 'Y'");
    const json pastBefore = stored(past);
    const json currentBefore = stored(current);
    auto visit = loggedIn("user1");

    // A past row cannot be moved into an open month, nor changed where it is.
    for (const char* montid : {"202508", "202506"}) {
        auto answer = visit.postJson("/api/ledger/person/save",
                                     save("income", past, values(montid, "101", "5")));
        EXPECT_EQ(test::boxesIn(answer), (Boxes{{"warning", texts::kMonthClosed}})) << montid;
    }
    EXPECT_EQ(stored(past), pastBefore);
    // Nor can a current row be moved into the past.
    auto backwards = visit.postJson("/api/ledger/person/save",
                                    save("income", current, values("202506", "101", "5")));
    EXPECT_EQ(test::boxesIn(backwards), (Boxes{{"warning", texts::kMonthClosed}}));
    EXPECT_EQ(stored(current), currentBefore);

    // A current row moves to a later month, its other columns untouched.
    auto moved = visit.postJson("/api/ledger/person/save",
                                save("income", current, values("202508", "102", "2,000")));
    ASSERT_FALSE(moved.contains("failed")) << moved.dump();
    EXPECT_EQ(moved["row"]["id"], current);
    json expected = currentBefore;
    expected["montid"] = "202508";
    expected["lcode"] = "102";
    expected["money"] = "2000";
    EXPECT_EQ(stored(current), expected);

    auto gone = visit.postJson("/api/ledger/person/save",
                               save("income", 987654, values("202507", "101", "1")));
    EXPECT_EQ(test::boxesIn(gone), (Boxes{{"warning", texts::kItemGone}}));
}

TEST_P(PersonRows, AnotherGroupsRowsAndEmployeesAreRefused) {
    const int64_t theirs = addPayment("202507", "200001", "101", "500");
    const int64_t mine = addPayment("202507", "100001", "101", "500");
    auto visit = loggedIn("user1");
    const json attempts[] = {
        save("income", nullptr, values("202507", "101", "1", "200001")),  // their employee
        save("income", nullptr, values("202507", "101", "1", "999999")),  // no such employee
        save("income", nullptr, values("202507", "101", "1", "")),
        save("income", theirs, values("202507", "101", "1", "100001")),  // their row
        save("income", mine, values("202507", "101", "1", "200001")),    // mine, to them
    };
    for (const auto& body : attempts)
        EXPECT_EQ(visit.post("/api/ledger/person/save", body)->status, 403) << body.dump();
    EXPECT_EQ(
        visit.post("/api/ledger/person/delete", withVersion({{"kind", "income"}, {"id", theirs}}))
            ->status,
        403);
    EXPECT_EQ(stored(theirs)["money"], "500");
    EXPECT_EQ(stored(mine)["code"], "100001");
}

TEST_P(PersonRows, DeletesRowsOfTheCurrentMonthOnly) {
    const int64_t pastIncome = addPayment("202506", "100001", "101", "1");
    const int64_t pastDeduction = addPayment("202506", "100001", "201", "1");
    const int64_t noMonth = addPayment("", "100001", "201", "1");
    database.connection().execute("UPDATE payment SET montid = NULL WHERE id = :id",
                                  {{"id", noMonth}});
    const int64_t current = addPayment("202507", "100001", "201", "1");
    const int64_t later = addPayment("202512", "100001", "101", "1");

    const struct {
        const char* kind;
        int64_t id;
        Boxes boxes;  // none: deleted
    } cases[] = {
        {"income", pastIncome, {{"warning", texts::kIncomeDeleteClosed}}},
        {"deduction", pastDeduction, {{"warning", texts::kDeductionDeleteClosed}}},
        {"deduction", noMonth, {{"warning", texts::kDeductionDeleteClosed}}},
        {"deduction", current, {}},
        {"income", later, {}},
        {"income", later, {}},  // already gone
    };
    auto visit = loggedIn("user1");
    for (const auto& c : cases) {
        auto answer = visit.postJson("/api/ledger/person/delete",
                                     withVersion({{"kind", c.kind}, {"id", c.id}}));
        EXPECT_EQ(test::boxesIn(answer), c.boxes) << c.id;
        EXPECT_EQ(answer.contains("failed"), !c.boxes.empty()) << c.id;
        EXPECT_EQ(stored(c.id).is_null(), c.boxes.empty()) << c.id;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, PersonRows,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
