// The change history: every write path leaves exactly its one record, in the change's own
// transaction, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include <functional>

#include "bulk/workbooks.h"
#include "support/two_groups.h"

namespace {

using nlohmann::json;

// Sends writes through the HTTP endpoints and compares the rows they leave in the changelog table
// with expected records built as JSON. The fixture fixes the server's clock and adds one payment
// directly in the database, which leaves no record, so a test starts from an empty log. records()
// reads the whole table back and userOne() builds the expected side, both in the same JSON shape.
// Within a test the steps share the database, so row versions and record counts depend on the
// order they run in. Two tests drop the table, one after the login and one before it, and expect
// opposite outcomes.
const std::string kPng = std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(40, '\x01');

// The server's date: July 2025 is the open month.
const db::DateTime kNow{2025, 7, 15, 9, 30, 0};

class ChangeHistory : public test::TwoGroupsFixture {
  protected:
    void SetUp() override {
        TwoGroupsFixture::SetUp();
        // The base SetUp can skip the test and still return here; the clock and the payment need
        // the server and database it prepares.
        if (IsSkipped()) return;
        server.setToday(kNow);
        payment = addPayment("202507", "100001", "101", "1000");
    }

    // Reads the version afresh at each call, so a case can send the current one after earlier
    // cases moved it on. A deleted payment makes at(0) throw.
    int64_t paymentVersion(int64_t id) {
        return database.connection()
            .query("SELECT rowver FROM payment WHERE id = :id", {{"id", id}})
            .rows.at(0)
            .integer("rowver");
    }

    // Every record, oldest first, with the time checked against the server's clock.
    std::vector<json> records() {
        std::vector<json> out;
        for (const auto& row :
             database.connection().query("SELECT * FROM changelog ORDER BY id").rows) {
            // The check sits in the reader, so a test that calls records() also proves that the
            // rows it reads carry the fixed time.
            EXPECT_EQ(row.dateTime("changed"), kNow);
            // SQL NULL becomes a JSON null, which keeps "no value" distinct from an empty string
            // in the comparisons.
            auto text = [&](const char* name) {
                auto value = row.textOrNull(name);
                return value ? json(*value) : json();
            };
            // The stored text is parsed before it is compared, so the order of its keys and its
            // spacing do not matter, while the type of a value does: 3 and "3" differ.
            auto values = [&](const char* name) {
                auto value = row.textOrNull(name);
                return value ? json::parse(*value) : json();
            };
            // The keys must match those in userOne(), because whole objects are compared. The
            // row's id is left out, since it only gives the order.
            out.push_back({{"user", text("usercode")},
                           {"name", text("username")},
                           {"ip", text("clientip")},
                           {"group", text("groupdata")},
                           {"action", text("action")},
                           {"key", text("rowkey")},
                           {"montid", text("montid")},
                           {"before", values("oldvalues")},
                           {"after", values("newvalues")}});
        }
        return out;
    }

    // A record of user1 (group "01") from the loopback address.
    static json userOne(const char* action, const json& key, const json& montid, const json& before,
                        const json& after) {
        // A null key or montid stands for a NULL column, as in a change that belongs to no single
        // row or to no month.
        return {{"user", "10001"},  {"name", "ผู้ใช้กลุ่มหนึ่ง"}, {"ip", "127.0.0.1"},
                {"group", "01"},    {"action", action},    {"key", key},
                {"montid", montid}, {"before", before},    {"after", after}};
    }

    // Sends a multipart form, which postJson cannot do. The result is empty when the request
    // itself fails, so callers test it before they read the body.
    httplib::Result upload(test::Visit& visit, const std::string& path,
                           httplib::MultipartFormDataItems form) {
        return visit.client().Post(path, visit.headers(), form);
    }

    // Id of the income row that SetUp adds for employee 100001 in the open month, with item 101,
    // amount 1000 and row version 0.
    int64_t payment = 0;
};

TEST_P(ChangeHistory, EveryWritePathLeavesExactlyItsRecord) {
    auto user1 = loggedIn("user1");
    auto admin = loggedIn("admin");
    const std::string id = std::to_string(payment);
    // The payment as SetUp stored it, written as the log writes it: the amount is a string without
    // separators or trailing zeros.
    const json stored = {
        {"montid", "202507"}, {"code", "100001"}, {"lcode", "101"}, {"money", "1000"}};
    // The employee without a password, as the record keeps every editable column.
    const json employee100004 = {
        {"code", "100004"},      {"employid", nullptr}, {"idcard", "3100000000022"},
        {"taxid", nullptr},      {"address", nullptr},  {"positionid", "101"},
        {"banknumber", nullptr}, {"status", "001"},     {"name", "ANNA Upper"},
        {"dept", "D2"},          {"groupdata", "01"},   {"sortby", nullptr},
        {"password", nullptr},   {"picture", nullptr}};
    // Starts from user1's record and then replaces the user and the name. The group stays "01", so
    // the admin's changes are expected under that group too. The taxmark is not sent by the save,
    // but is recorded as null.
    json adminRecord = userOne("item.save", "103", nullptr, nullptr,
                               {{"lcode", "103"},
                                {"lcase", 1},
                                {"lname", "โบนัส"},
                                {"lsname", "โบนัส"},
                                {"cstat", true},
                                {"taxmark", nullptr}});
    adminRecord["user"] = "83527";
    adminRecord["name"] = "ผู้ดูแลระบบ";
    json itemEdit = adminRecord;
    // The edit sends the whole item, but lcode, lcase and lsname keep their values, so only lname
    // and cstat may appear.
    itemEdit["key"] = "102";
    itemEdit["before"] = {{"lname", "ค่าครองชีพ"}, {"cstat", true}};
    itemEdit["after"] = {{"lname", "ค่าครองชีพใหม่"}, {"cstat", false}};
    json itemDelete = adminRecord;
    itemDelete["action"] = "item.delete";
    itemDelete["key"] = "202";
    // A delete keeps the full row in before, nulls included, and has nothing in after.
    itemDelete["before"] = {{"lcode", "202"},    {"lcase", 2},    {"lname", "สหกรณ์"},
                            {"lsname", "สหกรณ์"}, {"cstat", true}, {"taxmark", nullptr}};
    itemDelete["after"] = nullptr;

    // The cases run from top to bottom on one database and build on each other: the payment is
    // edited before it is deleted, and the row added for 100002 is counted when that employee
    // moves. Reordering them changes the expected values.
    const struct {
        const char* what;
        std::function<json()> call;      // the answer
        std::function<json()> expected;  // read after the call: a new row's key is known then
    } cases[] = {
        {"a payment row edited on the person screen",
         [&] {
             // All four fields are sent, but only money differs from the stored row. "1,200.50" is
             // recorded as "1200.5", so the log holds the parsed amount and not the typed text.
             return user1.postJson("/api/ledger/person/save", {{"kind", "income"},
                                                               {"id", payment},
                                                               {"rowver", paymentVersion(payment)},
                                                               {"values",
                                                                {{"montid", "202507"},
                                                                 {"code", "100001"},
                                                                 {"lcode", "101"},
                                                                 {"money", "1,200.50"}}}});
         },
         [&] {
             return userOne("payment.save", id, "202507", {{"money", "1000"}},
                            {{"money", "1200.5"}});
         }},
        {"a payment row added on the item screen",
         [&] {
             return user1.postJson(
                 "/api/ledger/item/save",
                 {{"id", nullptr},
                  {"values",
                   {{"montid", "202508"}, {"code", "100002"}, {"lcode", "102"}, {"money", "30"}}}});
         },
         [&] {
             // The new row has the highest id in the table, which works only while no other
             // payment is added between the call and this query.
             const auto last = database.connection().query("SELECT MAX(id) AS id FROM payment");
             return userOne(
                 "payment.save", std::to_string(last.rows.at(0).integer("id")), "202508", nullptr,
                 {{"montid", "202508"}, {"code", "100002"}, {"lcode", "102"}, {"money", "30"}});
         }},
        {"a payment row deleted",
         [&] {
             // The edit in the first case moved the version on, so it has to be read here and not
             // assumed to be 0.
             return user1.postJson(
                 "/api/ledger/person/delete",
                 {{"kind", "income"}, {"id", payment}, {"rowver", paymentVersion(payment)}});
         },
         [&] {
             // The record keeps the row as it was at the moment of the delete: 1200.5 from the
             // first case, not the original 1000.
             json edited = stored;
             edited["money"] = "1200.5";
             return userOne("payment.delete", id, "202507", edited, nullptr);
         }},
        {"an employee added, the password masked",
         [&] {
             return user1.postJson(
                 "/api/personnel/save",
                 {{"key", nullptr},
                  {"inserting", true},
                  {"values", {{"code", "100009"}, {"name", "นางใหม่"}, {"password", "abc"}}}});
         },
         [&] {
             // The group and the status were not sent; the server fills them in and records them
             // with the sent fields. The password appears only as "***".
             return userOne("employee.save", "100009", nullptr, nullptr,
                            {{"code", "100009"},
                             {"name", "นางใหม่"},
                             {"password", "***"},
                             {"groupdata", "01"},
                             {"status", "001"}});
         }},
        {"an employee edited: only the changed fields",
         [&] {
             return user1.postJson(
                 "/api/personnel/save",
                 {{"key", "100001"},
                  {"inserting", false},
                  {"rowver", employeeVersion("100001")},
                  {"values",
                   {{"name", "นายสมชาย ใจเย็น"}, {"sortby", "1"}, {"password", "changed"}}}});
         },
         [&] {
             // The sortby value is sent too, but equals the stored one and drops out. A changed
             // password is masked on both sides, so the record tells that it changed and nothing
             // of what it was.
             return userOne("employee.save", "100001", nullptr,
                            {{"name", "นายสมชาย ใจดี"}, {"password", "***"}},
                            {{"name", "นายสมชาย ใจเย็น"}, {"password", "***"}});
         }},
        {"an employee's picture",
         [&] {
             auto answer = upload(user1, "/api/personnel/picture",
                                  {{"mode", "save", "", ""},
                                   {"key", "100001", "", ""},
                                   {"rowver", std::to_string(employeeVersion("100001")), "", ""},
                                   {"picture", kPng, "photo.png", "image/png"}});
             // A failed request gives a null answer here. It has no "failed" key, but the count of
             // records in the loop below then stops the test.
             return answer ? json::parse(answer->body) : json();
         },
         [&] {
             // The record keeps the picture's size and not its bytes: kPng is 16 bytes of header
             // and 40 of filler, 56 together.
             return userOne("employee.picture", "100001", nullptr, {{"picture", nullptr}},
                            {{"picture", "56 bytes"}});
         }},
        // Its two rows of the fixture and the one the item screen added above.
        {"an employee moved to another group, with the rows that go along",
         [&] {
             return user1.postJson("/api/personnel/save", {{"key", "100002"},
                                                           {"inserting", false},
                                                           {"rowver", employeeVersion("100002")},
                                                           {"moveConfirmed", true},
                                                           {"values", {{"groupdata", "02"}}}});
         },
         [&] {
             // paymentRows is no field of the employee; the move adds it to after as a count, so
             // it has no partner in before.
             return userOne("employee.move", "100002", nullptr, {{"groupdata", "01"}},
                            {{"groupdata", "02"}, {"paymentRows", 3}});
         }},
        {"an employee deleted",
         [&] {
             // No earlier case touches 100004, so the before values are the fixture's own row.
             return user1.postJson("/api/personnel/delete/confirmed",
                                   {{"key", "100004"}, {"rowver", employeeVersion("100004")}});
         },
         [&] { return userOne("employee.delete", "100004", nullptr, employee100004, nullptr); }},
        {"a catalogue item added",
         [&] {
             return admin.postJson("/api/catalogue/save", {{"key", nullptr},
                                                           {"values",
                                                            {{"lcode", "103"},
                                                             {"lcase", 1},
                                                             {"lname", "โบนัส"},
                                                             {"lsname", "โบนัส"},
                                                             {"cstat", true}}}});
         },
         [&] { return adminRecord; }},
        {"a catalogue item edited",
         [&] {
             // Version 0 holds because no case above saves item 102.
             return admin.postJson("/api/catalogue/save", {{"key", "102"},
                                                           {"rowver", 0},
                                                           {"values",
                                                            {{"lcode", "102"},
                                                             {"lcase", 1},
                                                             {"lname", "ค่าครองชีพใหม่"},
                                                             {"lsname", "ค่าครองชีพ"},
                                                             {"cstat", false}}}});
         },
         [&] { return itemEdit; }},
        {"a catalogue item deleted",
         [&] {
             return admin.postJson("/api/catalogue/delete/confirmed",
                                   {{"key", "202"}, {"rowver", 0}});
         },
         [&] { return itemDelete; }},
    };
    // The count is taken around each call, so a case that wrote no record, or two, fails under its
    // own name. The size check is an ASSERT because back() needs a record and later cases build on
    // this one. expected() runs last, when the new row's id can be looked up.
    for (const auto& c : cases) {
        const size_t before = records().size();
        const json answer = c.call();
        EXPECT_FALSE(answer.contains("failed")) << c.what << ": " << answer.dump();
        const auto after = records();
        ASSERT_EQ(after.size(), before + 1) << c.what;
        EXPECT_EQ(after.back(), c.expected()) << c.what;
    }
}

TEST_P(ChangeHistory, ARefusedOrFailedChangeLeavesNoRecord) {
    auto user1 = loggedIn("user1");
    auto admin = loggedIn("admin");
    // June 2025 is before the open month, so this row exists but may not be deleted. It is added
    // directly, past the rule that closes the month.
    const int64_t closed = addPayment("202506", "100001", "101", "5");
    // The bodies are plain values and not functions: none of these requests may succeed, so no row
    // version moves while the cases run. The stale ones send 7, 9, 3 and 4.
    const struct {
        const char* what;
        test::Visit& visit;
        const char* path;
        json body;
    } cases[] = {
        {"a stale row version",
         user1,
         "/api/ledger/person/save",
         {{"kind", "income"},
          {"id", payment},
          {"rowver", 7},
          {"values",
           {{"montid", "202507"}, {"code", "100001"}, {"lcode", "101"}, {"money", "1"}}}}},
        {"a rule's refusal: no amount",
         user1,
         "/api/ledger/person/save",
         {{"kind", "income"},
          {"id", nullptr},
          {"values", {{"montid", "202507"}, {"code", "100001"}, {"lcode", "101"}}}}},
        {"a closed month's delete",
         user1,
         "/api/ledger/person/delete",
         {{"kind", "income"}, {"id", closed}, {"rowver", 0}}},
        {"an employee's stale version",
         user1,
         "/api/personnel/save",
         {{"key", "100001"}, {"inserting", false}, {"rowver", 9}, {"values", {{"name", "x"}}}}},
        {"an employee delete of a stale version",
         user1,
         "/api/personnel/delete/confirmed",
         {{"key", "100002"}, {"rowver", 3}}},
        {"an item the database refuses: no status",
         admin,
         "/api/catalogue/save",
         {{"key", nullptr}, {"values", {{"lcode", "104"}, {"lname", "x"}}}}},
        {"an item's stale version",
         admin,
         "/api/catalogue/delete/confirmed",
         {{"key", "101"}, {"rowver", 4}}},
    };
    for (const auto& c : cases) {
        // Uses post and not postJson, because the status is needed as well as the body.
        auto answer = c.visit.post(c.path, c.body);
        ASSERT_TRUE(answer) << c.what;
        // A refusal may come as another status, or as 200 with "failed" in the body. The status is
        // tested first, so the body is parsed only for a 200 answer.
        EXPECT_TRUE(answer->status != 200 || json::parse(answer->body).contains("failed"))
            << c.what << ": " << answer->body;
    }
    // One check after the loop covers all the cases; the dump shows which of them wrote a record.
    EXPECT_TRUE(records().empty()) << json(records()).dump();
}

// A save that changes no field is still a save (its row's version moves on), with nothing to
// record.
TEST_P(ChangeHistory, ASaveThatChangesNothingLeavesNoRecord) {
    auto user1 = loggedIn("user1");
    auto admin = loggedIn("admin");
    // The bodies repeat what is stored. The amount is sent as "1,000.00" against a stored 1000, so
    // the comparison must go by the amount and not by its text.
    const struct {
        const char* what;
        test::Visit& visit;
        const char* path;
        json body;
        // Read after the save. The three kinds of row live in different tables, so each case
        // brings its own query.
        std::function<int64_t()> version;
    } cases[] = {
        {"a payment row",
         user1,
         "/api/ledger/person/save",
         {{"kind", "income"},
          {"id", payment},
          {"rowver", 0},
          {"values",
           {{"montid", "202507"}, {"code", "100001"}, {"lcode", "101"}, {"money", "1,000.00"}}}},
         [&] { return paymentVersion(payment); }},
        {"an employee",
         user1,
         "/api/personnel/save",
         {{"key", "100001"},
          {"inserting", false},
          {"rowver", 0},
          {"values", {{"name", "นายสมชาย ใจดี"}, {"sortby", "1"}}}},
         [&] { return employeeVersion("100001"); }},
        {"a catalogue item",
         admin,
         "/api/catalogue/save",
         {{"key", "102"},
          {"rowver", 0},
          {"values",
           {{"lcode", "102"},
            {"lcase", 1},
            {"lname", "ค่าครองชีพ"},
            {"lsname", "ค่าครองชีพ"},
            {"cstat", true}}}},
         [&] {
             return database.connection()
                 .query("SELECT rowver FROM datalist WHERE lcode = '102'")
                 .rows.at(0)
                 .integer("rowver");
         }},
    };
    for (const auto& c : cases) {
        const json answer = c.visit.postJson(c.path, c.body);
        EXPECT_FALSE(answer.contains("failed")) << c.what << ": " << answer.dump();
        // The rows start at version 0, which the bodies send, so 1 means the save ran exactly once
        // and was not skipped for having no changes.
        EXPECT_EQ(c.version(), 1) << c.what;
    }
    EXPECT_TRUE(records().empty()) << json(records()).dump();
}

// The record is part of the change: when it cannot be written, the change is not made either.
TEST_P(ChangeHistory, AChangeWhoseRecordFailsIsNotMade) {
    // The login has to come before the drop. Once the server knows the table is there, a failed
    // write to it is an error; a server that starts without it saves anyway, as the last test
    // shows.
    auto user1 = loggedIn("user1");  // finds the table
    database.connection().execute("DROP TABLE changelog");
    // The versions sent are current and the month is open, so the lost table is what stands
    // between these requests and success.
    const struct {
        const char* what;
        const char* path;
        json body;
    } cases[] = {
        {"a payment save",
         "/api/ledger/person/save",
         {{"kind", "income"},
          {"id", payment},
          {"rowver", 0},
          {"values",
           {{"montid", "202507"}, {"code", "100001"}, {"lcode", "101"}, {"money", "1"}}}}},
        {"an employee save",
         "/api/personnel/save",
         {{"key", "100001"}, {"inserting", false}, {"rowver", 0}, {"values", {{"name", "x"}}}}},
        {"a bulk delete", "/api/bulk/month/delete", {{"montid", "202507"}}},
    };
    for (const auto& c : cases) {
        auto answer = user1.post(c.path, c.body);
        ASSERT_TRUE(answer) << c.what;
        EXPECT_TRUE(answer->status != 200 || json::parse(answer->body).contains("failed"))
            << c.what << ": " << answer->body;
    }
    // Version 0 shows that the save was undone. It also covers the bulk delete: if the July rows
    // had gone, the query would find no row and at(0) would throw.
    EXPECT_EQ(paymentVersion(payment), 0);
    EXPECT_EQ(database.connection()
                  .query("SELECT money FROM payment WHERE id = :id", {{"id", payment}})
                  .rows.at(0)
                  .money("money")
                  .toString(),
              "1000");
    // The employee's update was undone as well. The log itself cannot be asked here, since its
    // table is gone.
    EXPECT_EQ(employeeVersion("100001"), 0);
}

TEST_P(ChangeHistory,
       ACopyOrBulkDeleteOrImportIsOneRecordWithItsCountsAndAnImportsEmployeesTheirs) {
    auto user1 = loggedIn("user1");
    // Three source rows of item 102 in May 2025, so the copies and deletes below each count 3.
    // They are added directly and leave no record.
    for (const char* code : {"100001", "100002", "100003"}) addPayment("202505", code, "102", "10");
    auto copied = user1.postJson("/api/bulk/month/copy", {{"from", "202505"}, {"to", "202508"}});
    ASSERT_EQ(copied["copied"], 3) << copied.dump();
    auto item = user1.postJson("/api/bulk/item/copy",
                               {{"from", "202505"}, {"to", "202509"}, {"lcode", "102"}});
    ASSERT_EQ(item["copied"], 3) << item.dump();
    // Takes away what the month copy brought. A count of 3 also shows that the group had no other
    // rows in 202508.
    auto deleted = user1.postJson("/api/bulk/month/delete", {{"montid", "202508"}});
    ASSERT_EQ(deleted["deleted"], 3) << deleted.dump();
    auto itemDeleted =
        user1.postJson("/api/bulk/item/delete", {{"montid", "202509"}, {"lcode", "102"}});
    ASSERT_EQ(itemDeleted["deleted"], 3) << itemDeleted.dump();
    // Nothing left to delete: no change, no record.
    EXPECT_EQ(user1.postJson("/api/bulk/month/delete", {{"montid", "202508"}})["deleted"], 0);

    // The headings stand in the second row, below a title, and the import must still find them.
    // 100002 exists and is changed; 100031 does not and is added.
    const std::string workbook = test::writtenWorkbook(
        {{"Exported Grid"}, {"รหัส", "ชื่อ-สกุล"}, {"100002", "Anna New"}, {"100031", "คนใหม่"}});
    auto imported = upload(user1, "/api/bulk/personnel/import/apply",
                           {{"file", workbook, "people.xlsx",
                             "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"}});
    ASSERT_TRUE(imported && imported->status == 200);

    // Compares the whole log in order, so an extra record from the empty delete would show up
    // between the others. The copies are filed under the month copied to. The item goes into the
    // key when the action is limited to one. The import's summary comes after its employees, and
    // its 2 imported are 1 added and 1 changed.
    EXPECT_EQ(records(),
              (std::vector<json>{
                  userOne("bulk.copy", nullptr, "202508", nullptr,
                          {{"from", "202505"}, {"to", "202508"}, {"copied", 3}}),
                  userOne("bulk.copy", "102", "202509", nullptr,
                          {{"from", "202505"}, {"to", "202509"}, {"lcode", "102"}, {"copied", 3}}),
                  userOne("bulk.delete", nullptr, "202508", nullptr,
                          {{"montid", "202508"}, {"deleted", 3}}),
                  userOne("bulk.delete", "102", "202509", nullptr,
                          {{"montid", "202509"}, {"lcode", "102"}, {"deleted", 3}}),
                  // Each employee the import changed or added, with the fields before and after.
                  userOne("employee.import", "100002", nullptr, {{"name", "Anna O'Brien"}},
                          {{"name", "Anna New"}}),
                  userOne("employee.import", "100031", nullptr, nullptr,
                          {{"code", "100031"}, {"name", "คนใหม่"}}),
                  userOne("personnel.import", nullptr, nullptr, nullptr,
                          {{"file", "people.xlsx"}, {"imported", 2}, {"added", 1}, {"changed", 1}}),
              }));
}

TEST_P(ChangeHistory, AnotherGroupsChangesCarryTheirOwnGroupAndUser) {
    auto user2 = loggedIn("user2");
    // Added directly for an employee of user2's group; only the delete that follows goes through
    // the server and is logged.
    const int64_t theirs = addPayment("202507", "200001", "101", "70");
    auto answer = user2.postJson("/api/ledger/person/delete",
                                 {{"kind", "income"}, {"id", theirs}, {"rowver", 0}});
    ASSERT_FALSE(answer.contains("failed")) << answer.dump();
    const auto written = records();
    // Stops the test before written[0] is read from an empty list.
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0]["group"], "02");
    EXPECT_EQ(written[0]["user"], "20001");
    EXPECT_EQ(written[0]["name"], "ผู้ใช้กลุ่มสอง");
    // The deleted row is kept in before, so its employee can still be told once the payment is
    // gone.
    EXPECT_EQ(written[0]["before"]["code"], "200001");
}

TEST_P(ChangeHistory, WithoutTheTableChangesStillSaveAndTheLogWarnsOnce) {
    // Here the table goes before anyone logs in, so the server never finds it. This is the reverse
    // of the order in AChangeWhoseRecordFailsIsNotMade.
    database.connection().execute("DROP TABLE changelog");
    auto user1 = loggedIn("user1");
    auto user2 = loggedIn("user2");
    auto saved = user1.postJson(
        "/api/ledger/person/save",
        {{"kind", "income"},
         {"id", payment},
         {"rowver", 0},
         {"values", {{"montid", "202507"}, {"code", "100001"}, {"lcode", "101"}, {"money", "2"}}}});
    EXPECT_FALSE(saved.contains("failed")) << saved.dump();
    addPayment("202505", "200001", "101", "7");
    // A second user and a second write path: if the warning were given per session or per kind of
    // change, the log would hold it more than once.
    auto copied = user2.postJson("/api/bulk/month/copy", {{"from", "202505"}, {"to", "202508"}});
    EXPECT_EQ(copied["copied"], 1) << copied.dump();
    // The version moved from 0 to 1, so the save reached the database and did not merely answer
    // without an error.
    EXPECT_EQ(paymentVersion(payment), 1);

    const std::string log = logText();
    const std::string warning = "the database has no changelog table";
    const size_t first = log.find(warning);
    EXPECT_NE(first, std::string::npos) << log;
    // The search goes on one character past the first hit. If there was no hit, first + 1 wraps to
    // 0 and the search finds nothing again, so only the check above fails.
    EXPECT_EQ(log.find(warning, first + 1), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Engines, ChangeHistory,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
