// Two clerks on the same rows: a save or delete that names a version someone else has since
// changed is refused with the same warning, writes nothing, and a fresh one goes through. On
// SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "payment_fixture.h"
#include "web/row_version.h"

namespace {

using nlohmann::json;
using test::Boxes;

const Boxes kChanged{{"warning", web::kChangedElsewhere}};

class RowVersions : public test::PaymentFixture {
  protected:
    static json paymentValues(const char* money) {
        return {{"montid", "202507"}, {"code", "100001"}, {"lcode", "101"}, {"money", money}};
    }
    std::string storedMoney(int64_t id) { return stored(id)["money"]; }
    std::optional<std::string> employeeName(const std::string& code) {
        auto rows = database.connection()
                        .query("SELECT name FROM employees WHERE code = :c", {{"c", code}})
                        .rows;
        if (rows.empty()) return std::nullopt;
        return rows[0].textOrNull("name").value_or("");
    }
    int64_t itemVersion(const std::string& lcode) {
        return database.connection()
            .query("SELECT rowver FROM datalist WHERE lcode = :c", {{"c", lcode}})
            .rows.at(0)
            .integer("rowver");
    }
    std::optional<std::string> itemName(const std::string& lcode) {
        auto rows = database.connection()
                        .query("SELECT lname FROM datalist WHERE lcode = :c", {{"c", lcode}})
                        .rows;
        if (rows.empty()) return std::nullopt;
        return rows[0].textOrNull("lname").value_or("");
    }
};

// Both clerks read the row, then send their saves at once, released together by a latch: in
// every round exactly one is stored and answered as saved, the other is told and writes nothing.
TEST_P(RowVersions, OfTwoSimultaneousSavesOneIsStoredAndTheOtherRefused) {
    const int64_t id = addPayment("202507", "100001", "101", "1");
    auto first = loggedIn("user1");
    auto second = loggedIn("admin");
    const char* amounts[] = {"1000.11", "2000.22"};
    for (int round = 0; round < 10; ++round) {
        const int64_t version = versionOf(id);
        std::latch start(2);
        json answers[2];
        auto clerk = [&](int which, test::Visit& visit) {
            start.arrive_and_wait();
            answers[which] = visit.postJson("/api/ledger/person/save",
                                            {{"kind", "income"},
                                             {"id", id},
                                             {"rowver", version},
                                             {"values", paymentValues(amounts[which])}});
        };
        std::thread a(clerk, 0, std::ref(first)), b(clerk, 1, std::ref(second));
        a.join();
        b.join();
        const bool firstSaved = !answers[0].contains("failed");
        const bool secondSaved = !answers[1].contains("failed");
        ASSERT_NE(firstSaved, secondSaved) << answers[0].dump() << answers[1].dump();
        const int winner = firstSaved ? 0 : 1;
        EXPECT_EQ(answers[winner]["row"]["money"], amounts[winner]);
        EXPECT_EQ(storedMoney(id), amounts[winner]) << "round " << round;
        EXPECT_EQ(test::boxesIn(answers[1 - winner]), kChanged);
        EXPECT_EQ(versionOf(id), version + 1);
    }
}

// Each row the screens change: read, changed by the other clerk, then the first clerk's stale
// call is refused and writes nothing, and the same call from a fresh read goes through.
TEST_P(RowVersions, AStaleChangeIsRefusedAndAFreshOneStored) {
    auto clerk = loggedIn("user1");
    auto other = loggedIn("admin");
    const int64_t payment = addPayment("202507", "100001", "101", "1");
    const int64_t deleted = addPayment("202507", "100001", "201", "1");
    const struct {
        const char* what;
        std::function<int64_t()> version;  // what a fresh read gives
        std::function<void()> otherChanges;
        std::function<json(int64_t)> call;  // the clerk's call from that version
        std::string path;
        std::function<bool()> written;
    } cases[] = {
        {"payment saved per person", [&] { return versionOf(payment); },
         [&] {
             other.postJson(
                 "/api/ledger/item/save",
                 {{"id", payment}, {"rowver", versionOf(payment)}, {"values", paymentValues("5")}});
         },
         [&](int64_t v) {
             return json{{"kind", "income"},
                         {"id", payment},
                         {"rowver", v},
                         {"values", paymentValues("7")}};
         },
         "/api/ledger/person/save", [&] { return storedMoney(payment) == "7"; }},
        {"payment saved per item", [&] { return versionOf(payment); },
         [&] {
             other.postJson("/api/ledger/person/save", {{"kind", "income"},
                                                        {"id", payment},
                                                        {"rowver", versionOf(payment)},
                                                        {"values", paymentValues("8")}});
         },
         [&](int64_t v) {
             return json{{"id", payment}, {"rowver", v}, {"values", paymentValues("9")}};
         },
         "/api/ledger/item/save", [&] { return storedMoney(payment) == "9"; }},
        {"payment deleted", [&] { return versionOf(deleted); },
         [&] {
             other.postJson(
                 "/api/ledger/item/save",
                 {{"id", deleted},
                  {"rowver", versionOf(deleted)},
                  {"values",
                   {{"montid", "202507"}, {"code", "100001"}, {"lcode", "201"}, {"money", "3"}}}});
         },
         [&](int64_t v) {
             return json{{"kind", "deduction"}, {"id", deleted}, {"rowver", v}};
         },
         "/api/ledger/person/delete", [&] { return stored(deleted).is_null(); }},
        {"employee saved", [&] { return employeeVersion("100002"); },
         [&] {
             other.postJson("/api/personnel/save", {{"key", "100002"},
                                                    {"rowver", employeeVersion("100002")},
                                                    {"values", {{"name", "โดยผู้อื่น"}}}});
         },
         [&](int64_t v) {
             return json{{"key", "100002"}, {"rowver", v}, {"values", {{"name", "โดยเจ้าของ"}}}};
         },
         "/api/personnel/save", [&] { return employeeName("100002") == "โดยเจ้าของ"; }},
        {"employee deleted", [&] { return employeeVersion("100004"); },
         [&] {
             other.postJson("/api/personnel/save", {{"key", "100004"},
                                                    {"rowver", employeeVersion("100004")},
                                                    {"values", {{"sortby", "4"}}}});
         },
         [&](int64_t v) {
             return json{{"key", "100004"}, {"rowver", v}};
         },
         "/api/personnel/delete/confirmed", [&] { return !employeeName("100004"); }},
        {"catalogue item saved", [&] { return itemVersion("102"); },
         [&] {
             other.postJson("/api/catalogue/save",
                            {{"key", "102"},
                             {"rowver", itemVersion("102")},
                             {"values", {{"lcode", "102"}, {"lname", "ผู้อื่น"}, {"cstat", true}}}});
         },
         [&](int64_t v) {
             return json{{"key", "102"},
                         {"rowver", v},
                         {"values", {{"lcode", "102"}, {"lname", "ผู้ดูแล"}, {"cstat", true}}}};
         },
         "/api/catalogue/save", [&] { return itemName("102") == "ผู้ดูแล"; }},
    };
    auto admin = loggedIn("admin");
    for (const auto& c : cases) {
        auto& caller = c.path.starts_with("/api/catalogue") ? admin : clerk;
        const int64_t read = c.version();
        c.otherChanges();
        ASSERT_NE(c.version(), read) << c.what << ": the other clerk's change did not count";
        auto stale = caller.postJson(c.path, c.call(read));
        EXPECT_EQ(stale["failed"], true) << c.what << stale.dump();
        EXPECT_EQ(test::boxesIn(stale), kChanged) << c.what;
        EXPECT_FALSE(c.written()) << c.what;

        auto fresh = caller.postJson(c.path, c.call(c.version()));
        EXPECT_FALSE(fresh.contains("failed")) << c.what << fresh.dump();
        EXPECT_TRUE(c.written()) << c.what;
    }
}

TEST_P(RowVersions, AChangeOfAStoredRowMustNameItsVersion) {
    const int64_t id = addPayment("202507", "100001", "101", "1");
    auto visit = loggedIn("user1");
    const std::pair<const char*, json> calls[] = {
        {"/api/ledger/person/save",
         {{"kind", "income"}, {"id", id}, {"values", paymentValues("2")}}},
        {"/api/ledger/item/delete", {{"id", id}}},
        {"/api/personnel/save", {{"key", "100001"}, {"values", {{"name", "x"}}}}},
        {"/api/personnel/delete/confirmed", {{"key", "100001"}}},
    };
    for (const auto& [path, body] : calls) EXPECT_EQ(visit.post(path, body)->status, 400) << path;
    EXPECT_EQ(storedMoney(id), "1");
    EXPECT_EQ(employeeName("100001"), "นายสมชาย ใจดี");
}

INSTANTIATE_TEST_SUITE_P(Engines, RowVersions,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
