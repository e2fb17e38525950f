// Copying a month's or one item's payment rows of the session's group to another month.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "bulk_fixture.h"
#include "db/transaction.h"

namespace {

using nlohmann::json;
using test::Boxes;

// Midnight, because a copy stamps a date without a time. The rows read back must show it in this
// form on both engines, though SQLite stores just "2025-07-15", which the first test checks.
const char* kToday = "2025-07-15 00:00:00";

// A row as a copy made by a user of group "01" on 15 July 2025 writes it.
json copied(const char* code, const char* lcode, const char* money, const json& banknumber,
            const char* lname, const char* lsname, const char* group = "01") {
    // Rows are compared as whole json objects, so these keys must be exactly the ones rowsOf
    // gives; a column added there has to be added here. The month is not among them, since the
    // argument of rowsOf picks it. The bank number is json so that a row without one can be given
    // as null, and the group goes into both insertBy and updateBy.
    return {{"code", code},    {"lcode", lcode},           {"lname", lname},    {"lsname", lsname},
            {"money", money},  {"banknumber", banknumber}, {"insertBy", group}, {"updateBy", group},
            {"sent", nullptr}, {"inserted", kToday},       {"updated", kToday}};
}

// Group "01"'s rows of catalogue items in the source month, in id order.
std::vector<json> groupOnesCopy() {
    // Group "01" has five rows in the source month, but 100003's row of item 999 is missing here
    // because the catalogue has no such item. The order is part of the check, and the one-item
    // test picks its rows by position.
    return {copied("100001", "101", "1000.5", "111-1", "เงินเดือน", "เงินเดือ"),
            copied("100001", "201", "50", "111-1", "ภาษี", "ภาษี"),
            copied("100002", "102", "300", nullptr, "ค่าตอบแทนพิเศษร", "ค่าครอง"),
            copied("100002", "101", "2000", "222-2", "เงินเดือน", "เงินเดือ")};
}

using PaymentCopy = test::BulkFixture;

// Both months are given in the Buddhist era: 2568 - 543 = 2025, so the rows land in 202507 and are
// looked up there by the other era's number.
TEST_P(PaymentCopy, CopiesTheGroupsRowsOfCatalogueItemsWithTheCataloguesNamesAndToday) {
    auto visit = loggedIn("user1");
    // Either era: 256805 is May 2025.
    auto answer = visit.postJson("/api/bulk/month/copy", {{"from", "256805"}, {"to", "256807"}});
    EXPECT_EQ(test::boxesIn(answer), (Boxes{{"information", "บันทึกข้อมูลแล้ว"}}));
    EXPECT_EQ(answer["copied"], 4);
    EXPECT_EQ(answer["done"], true);
    EXPECT_FALSE(answer.contains("failed"));
    // Ids grow as rows are inserted, so equality in id order also requires the copy to write in
    // the order of the source ids.
    EXPECT_EQ(rowsOf("202507"), groupOnesCopy());
    if (GetParam() == db::Engine::SQLite) {
        // Reads the stored text itself, because rowsOf shows a midnight time. DISTINCT folds the
        // four copies into one row just when they all bear the same two dates.
        auto stored = database.connection().query(
            "SELECT DISTINCT inserted, updated FROM payment WHERE montid = '202507'");
        ASSERT_EQ(stored.rows.size(), 1u);
        EXPECT_EQ(stored.rows[0].text("inserted"), "2025-07-15") << "a date only";
        EXPECT_EQ(stored.rows[0].text("updated"), "2025-07-15");
    }
    // A copy is not a move: the source month keeps its rows, those of other groups included.
    EXPECT_EQ(rowsOf(test::kSourceMonth).size(), test::sourceRows().size());
    EXPECT_NE(logText().find("[]:Copy Data By ->10001 IP:127.0.0.1\n"), std::string::npos);
    // After a run the progress rests at 100 with running false; it does not fall back to 0.
    EXPECT_EQ(visit.getJson("/api/bulk/progress"), json({{"running", false}, {"percent", 100}}));
}

// The body names no group, so the one row copied here and the "02" in its insertBy and updateBy
// come from the session.
TEST_P(PaymentCopy, AnotherGroupCopiesOnlyItsOwnRows) {
    auto visit = loggedIn("user2");
    auto answer = visit.postJson("/api/bulk/month/copy", {{"from", "202505"}, {"to", "202507"}});
    EXPECT_EQ(answer["copied"], 1);
    EXPECT_EQ(
        rowsOf("202507"),
        (std::vector<json>{copied("200001", "101", "7000", "333-3", "เงินเดือน", "เงินเดือ", "02")}));
}

TEST_P(PaymentCopy, OneItemCopiesOnlyThatItemsRows) {
    auto visit = loggedIn("user1");
    auto answer = visit.postJson("/api/bulk/item/copy",
                                 {{"from", "202505"}, {"to", "202507"}, {"lcode", "101"}});
    EXPECT_EQ(test::boxesIn(answer), (Boxes{{"information", "บันทึกข้อมูลแล้ว"}}));
    // Comparing the whole answer also proves that no further key, such as failed, is present.
    EXPECT_EQ(answer,
              json({{"copied", 2},
                    {"done", true},
                    {"messages",
                     {{{"kind", "information"}, {"text", "บันทึกข้อมูลแล้ว"}, {"buttons", {"OK"}}}}}}));
    // Positions 0 and 3 are the item 101 rows of 100001 and 100002; a change to the order in
    // groupOnesCopy must be carried over here.
    auto whole = groupOnesCopy();
    EXPECT_EQ(rowsOf("202507"), (std::vector<json>{whole[0], whole[3]}));
    // The one-item copy logs "Copy Data list" where the month copy logs "Copy Data", so the two
    // can be told apart in the log.
    EXPECT_NE(logText().find("[]:Copy Data list By ->10001 IP:127.0.0.1\n"), std::string::npos);
}

// The copy does not look for rows already in the target. A second run appends the same four again,
// giving 4 + 4 = 8 rows with the second set after the first.
TEST_P(PaymentCopy, CopyingTwiceDoublesTheRowsAndAMonthOntoItselfDoublesIt) {
    auto visit = loggedIn("user1");
    const json twice = {{"from", "202505"}, {"to", "202507"}};
    EXPECT_EQ(visit.postJson("/api/bulk/month/copy", twice)["copied"], 4);
    EXPECT_EQ(visit.postJson("/api/bulk/month/copy", twice)["copied"], 4);
    auto once = groupOnesCopy();
    auto doubled = once;
    doubled.insert(doubled.end(), once.begin(), once.end());
    EXPECT_EQ(rowsOf("202507"), doubled);

    // With source and target the same, the rows being inserted must not be picked up as source
    // rows too. The count stays at 4, and the month grows from 7 rows to 11.
    EXPECT_EQ(
        visit.postJson("/api/bulk/month/copy", {{"from", "202505"}, {"to", "202505"}})["copied"],
        4);
    EXPECT_EQ(rowsOf("202505").size(), test::sourceRows().size() + 4);
}

// Finding nothing is an answer of its own: an information box and a count of 0, with neither done
// nor failed. A missing key counts as an empty one. Item 202 is in the catalogue but has no rows
// to copy, while 999 has a row but no catalogue entry, and both end the same way.
TEST_P(PaymentCopy, NothingToCopyIsSaidAndNothingIsWritten) {
    const struct {
        const char* path;
        json body;
    } cases[] = {
        {"/api/bulk/month/copy", {{"from", ""}, {"to", "202507"}}},  // the empty date's month
        {"/api/bulk/month/copy", {{"to", "202507"}}},
        {"/api/bulk/month/copy", {{"from", "202503"}, {"to", "202507"}}},
        {"/api/bulk/item/copy", {{"from", "202505"}, {"to", "202507"}, {"lcode", ""}}},
        {"/api/bulk/item/copy", {{"from", "202505"}, {"to", "202507"}}},
        {"/api/bulk/item/copy", {{"from", "202505"}, {"to", "202507"}, {"lcode", "202"}}},
        // Rows there are, but of an item the catalogue lacks.
        {"/api/bulk/item/copy", {{"from", "202505"}, {"to", "202507"}, {"lcode", "999"}}},
    };
    auto visit = loggedIn("user1");
    // Counts the whole table and not one month, so a row written under an unexpected month, such
    // as an empty one, would show as well.
    const int64_t before = paymentCount();
    for (const auto& c : cases) {
        auto answer = visit.postJson(c.path, c.body);
        EXPECT_EQ(answer, json({{"copied", 0},
                                {"messages",
                                 {{{"kind", "information"},
                                   {"text", "ไม่พบข้อมูลที่ต้องการคัดลอกกรุณาตรวจสอบ"},
                                   {"buttons", {"OK"}}}}}}))
            << c.path << " " << c.body.dump();
    }
    EXPECT_EQ(paymentCount(), before);
    // A run that copies nothing leaves no line in the log.
    EXPECT_EQ(logText().find("Copy Data"), std::string::npos);
}

// A blank source month merely finds nothing, but a blank target is refused with a warning and
// failed set. One pair of bodies serves both paths, since the month copy gives the same answer
// with an lcode present.
TEST_P(PaymentCopy, ABlankTargetMonthIsRefused) {
    auto visit = loggedIn("user1");
    const int64_t before = paymentCount();
    for (const char* path : {"/api/bulk/month/copy", "/api/bulk/item/copy"}) {
        for (const json& body : {json{{"from", "202505"}, {"to", ""}, {"lcode", "101"}},
                                 json{{"from", "202505"}, {"lcode", "101"}}}) {
            auto answer = visit.postJson(path, body);
            EXPECT_EQ(test::boxesIn(answer), (Boxes{{"warning", "กรุณาระบุเดือนปีปลายทาง"}}))
                << path << " " << body.dump();
            EXPECT_EQ(answer["failed"], true);
        }
    }
    EXPECT_EQ(paymentCount(), before);
}

TEST_P(PaymentCopy, AFailedCopyLeavesTheTargetMonthAsItWas) {
    // 100002's rows are copied after 100001's, which are written when they fail.
    auto& connection = database.connection();
    // Both forms refuse the same rows, employee 100002 in month 202507. The month is in the
    // condition so that the copy to 202508 at the end can succeed with the refusal still in place.
    if (GetParam() == db::Engine::SQLite)
        connection.execute(
            "CREATE TRIGGER refuse_copy BEFORE INSERT ON payment "
            "WHEN NEW.montid = '202507' AND NEW.code = '100002' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    else
        connection.execute(
            "ALTER TABLE payment ADD CONSTRAINT refuse_copy "
            "CHECK (montid <> '202507' OR code <> '100002')");
    // The target starts with a row of its own. Were it empty, undoing the copy could not be told
    // from clearing the month.
    addPayment("202507", "100004", "101", "1", std::nullopt);
    const auto target = rowsOf("202507");

    auto visit = loggedIn("user1");
    // The two paths have their own failure texts, the month copy's ending in "!!!", so each case
    // carries the one it expects.
    const struct {
        const char* path;
        json body;
        const char* failure;
    } cases[] = {
        {"/api/bulk/month/copy", {{"from", "202505"}, {"to", "202507"}}, "บันทึกข้อมูลไม่สำเร็จ !!!"},
        {"/api/bulk/item/copy",
         {{"from", "202505"}, {"to", "202507"}, {"lcode", "101"}},
         "บันทึกข้อมูลไม่สำเร็จ"},
    };
    // In both cases 100001's item 101 row goes in before 100002's is refused, so the target can
    // match its earlier state just when that first insert is rolled back.
    for (const auto& c : cases) {
        auto answer = visit.postJson(c.path, c.body);
        EXPECT_EQ(test::boxesIn(answer), (Boxes{{"warning", c.failure}})) << c.path;
        EXPECT_EQ(answer["failed"], true) << c.path;
        EXPECT_EQ(rowsOf("202507"), target) << c.path;
    }
    EXPECT_EQ(logText().find("Copy Data"), std::string::npos);
    // The session's connection is fit for the next copy.
    EXPECT_EQ(
        visit.postJson("/api/bulk/month/copy", {{"from", "202505"}, {"to", "202508"}})["copied"],
        4);
}

// A copy held by a table lock stands for a long one. SQLite's writers give up after a few
// seconds instead of waiting, so the hold is PostgreSQL's only.
TEST_P(PaymentCopy, ASecondCopyOfTheSessionIsRefusedWhileOneRuns) {
    if (GetParam() != db::Engine::PostgreSQL) GTEST_SKIP() << "needs a lock without a timeout";
    auto visit = loggedIn("user1");
    auto& c = database.connection();
    // PostgreSQL holds a table lock until its transaction ends. The optional lets the test end the
    // transaction at a chosen point instead of at the end of the scope.
    std::optional<db::Transaction> hold(std::in_place, c);
    // EXCLUSIVE mode still lets plain reads through but blocks writes, so the copy gets as far as
    // its first write to payment and waits there.
    c.execute("LOCK TABLE payment IN EXCLUSIVE MODE");
    // The request runs on its own thread because it does not return while the lock is held. It
    // takes a copy of the headers, which makes it part of the same session while this thread goes
    // on using visit.
    auto first = std::async(std::launch::async, [&, headers = visit.headers()] {
        return server.client()->Post("/api/bulk/month/copy", headers,
                                     json({{"from", "202505"}, {"to", "202507"}}).dump(),
                                     "application/json");
    });
    // Waits until the first copy is seen running, for at most 500 * 20 ms = 10 s of sleep. Without
    // this the next request could arrive first and be taken as the running copy.
    for (int tries = 0; tries < 500 && !visit.getJson("/api/bulk/progress")["running"]; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));

    // Month and item copies share one bar: while a month copy runs, both kinds are refused.
    for (const char* path : {"/api/bulk/month/copy", "/api/bulk/item/copy"}) {
        auto answer =
            visit.postJson(path, {{"from", "202505"}, {"to", "202508"}, {"lcode", "101"}});
        EXPECT_EQ(test::boxesIn(answer), (Boxes{{"warning", "กำลังคัดลอกข้อมูลอยู่ กรุณารอสักครู่"}}))
            << path;
        EXPECT_EQ(answer["failed"], true);
    }
    // The lock has to go before first.get(), or the copy would wait for the lock and this thread
    // for the copy, without end.
    hold.reset();
    auto answer = first.get();
    ASSERT_TRUE(answer);
    EXPECT_EQ(json::parse(answer->body)["copied"], 4);
    // The refused requests were aimed at another month than the running copy, so a row here could
    // have come from them alone.
    EXPECT_TRUE(rowsOf("202508").empty());
}

// Item 150 is inserted last but belongs between 102 and 201, so a list in insertion order would
// fail.
TEST_P(PaymentCopy, TheDialogsItemListIsInCodeOrder) {
    database.connection().execute(
        "INSERT INTO datalist (lcode, lcase, lname, lsname, cstat) "
        "VALUES ('150', 1, 'added last', 'added', :cstat)",
        {{"cstat", true}});
    auto visit = loggedIn("user1");
    auto answer = visit.getJson("/api/catalogue");
    std::vector<std::string> codes;
    for (const auto& row : answer["rows"]) codes.push_back(row["lcode"]);
    EXPECT_EQ(codes, (std::vector<std::string>{"101", "102", "150", "201", "202"}))
        << answer.dump();
}

// Runs the tests above once for each engine; the one that needs a lasting lock skips itself on
// SQLite.
INSTANTIATE_TEST_SUITE_P(Engines, PaymentCopy,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
