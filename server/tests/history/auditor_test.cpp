// The history as an auditor reads it: each payment record names its employee and item, a row
// moved between months is in both months' histories, and one field is followed across every
// month over a range of days, of the session's group only; on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include "bulk/workbooks.h"
#include "support/two_groups.h"

namespace {

using nlohmann::json;

// Makes real changes through the payroll endpoints as logged-in users, then reads them back
// through the history endpoints. The fixture pins the server's today to one fixed moment, so the
// day ranges in the queries can be constants. Nothing is put into the history by hand: the order
// of the saves decides what the queries must return, newest first, so the saves have to keep their
// order and stay ahead of the queries.
const db::DateTime kAuditDay{2025, 7, 15, 9, 30, 0};

class AuditorsHistory : public test::TwoGroupsFixture {
  protected:
    void SetUp() override {
        TwoGroupsFixture::SetUp();
        // A skip inside the base SetUp ends only that function, so without this check the code
        // would go on to use a server that may not be set up.
        if (IsSkipped()) return;
        server.setToday(kAuditDay);
    }

    // Reads the row version just before saving, so the save cannot be refused as stale. The code
    // must exist: with no row, at(0) throws.
    json saveEmployee(test::Visit& visit, const std::string& code, const json& values) {
        const auto stored = database.connection().query(
            "SELECT rowver FROM employees WHERE code = :code", {{"code", code}});
        return visit.postJson("/api/personnel/save", {{"key", code},
                                                      {"inserting", false},
                                                      {"rowver", stored.rows.at(0).integer(0)},
                                                      {"values", values}});
    }

    static std::vector<json> column(const json& answer, const char* field) {
        std::vector<json> values;
        for (const auto& row : answer["rows"]) values.push_back(row[field]);
        return values;
    }
};

TEST_P(AuditorsHistory, AMovedRowIsInBothMonthsAndEveryPaymentRecordNamesWhoAndWhat) {
    auto user1 = loggedIn("user1");
    const json saved = user1.postJson(
        "/api/ledger/person/save",
        {{"kind", "income"},
         {"id", nullptr},
         {"values", {{"montid", "202507"}, {"code", "100001"}, {"lcode", "101"}, {"money", "5"}}}});
    const json row = saved["row"];
    // Only montid differs from the row as saved, so the record's before and after hold that one
    // field.
    const json moved = user1.postJson(
        "/api/ledger/person/save",
        {{"kind", "income"},
         {"id", row["id"]},
         {"rowver", row["rowver"]},
         {"values", {{"montid", "202508"}, {"code", "100001"}, {"lcode", "101"}, {"money", "5"}}}});
    ASSERT_FALSE(moved.contains("failed")) << moved.dump();
    for (const char* month : {"202507", "202508"}) {
        SCOPED_TRACE(month);
        const json listed = user1.getRows(std::string("/api/history?montid=") + month);
        ASSERT_FALSE(listed["rows"].empty()) << listed.dump();
        // The newest record comes first. July also lists the row's insert, but behind the move.
        const json& record = listed["rows"][0];
        EXPECT_EQ(record["before"], json({{"montid", "202507"}}));
        EXPECT_EQ(record["after"], json({{"montid", "202508"}}));
        EXPECT_EQ(record["employee"], "100001 นายสมชาย ใจดี");
        EXPECT_EQ(record["item"], "101 เงินเดือน");
    }
    // An employee deleted since is still named, from the record of the delete.
    const json removed =
        user1.postJson("/api/personnel/delete/confirmed", {{"key", "100004"}, {"rowver", 0}});
    ASSERT_FALSE(removed.contains("failed")) << removed.dump();
    // The delete carries no month of its own; it is found under July 2025 because it was made on
    // the audit day.
    const json deleted = user1.getRows("/api/history?montid=202507&action=employee.delete");
    EXPECT_EQ(deleted["rows"][0]["employee"], "100004 ANNA Upper") << deleted.dump();
}

TEST_P(AuditorsHistory, OneFieldAcrossEveryMonthAnswersWhoChangedThisAccountAndWhen) {
    auto user1 = loggedIn("user1");
    auto user2 = loggedIn("user2");
    saveEmployee(user1, "100001", {{"banknumber", "111-1"}});
    // A name change, which must stay out of the banknumber answer below.
    saveEmployee(user1, "100002", {{"name", "Anna New"}});
    saveEmployee(user2, "200001", {{"banknumber", "999-9"}});
    // Changes the account of 100001 a second time and gives 100003 its first one, so one employee
    // has a chain of two changes.
    const std::string workbook =
        test::writtenWorkbook({{"รหัส", "banknumber"}, {"100001", "222-2"}, {"100003", "333-3"}});
    auto imported = user1.client().Post(
        "/api/bulk/personnel/import/apply", user1.headers(),
        httplib::MultipartFormDataItems{
            {"file", workbook, "people.xlsx",
             "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"}});
    ASSERT_TRUE(imported && imported->status == 200) << (imported ? imported->body : "");
    // One amount on each side of the over=500 limit used below.
    for (const char* money : {"1000", "100"})
        user1.postJson(
            "/api/ledger/person/save",
            {{"kind", "income"},
             {"id", nullptr},
             {"values",
              {{"montid", "202512"}, {"code", "100002"}, {"lcode", "102"}, {"money", money}}}});

    // Both ends are the same day and the changes were made at 09:30 on it, so the last day counts
    // in full.
    const std::string days = "&from=2025-07-15&to=2025-07-15";
    const json accounts = user1.getRows("/api/history/field?field=banknumber" + days);
    EXPECT_EQ(column(accounts, "employee"),
              (std::vector<json>{"100003 Sale 50% off_now [A]", "100001 นายสมชาย ใจดี",
                                 "100001 นายสมชาย ใจดี"}))
        << accounts.dump();
    // Read from the end, 100001 goes from nothing to 111-1, then from 111-1 to 222-2.
    EXPECT_EQ(column(accounts, "before"), (std::vector<json>{nullptr, "111-1", nullptr}));
    EXPECT_EQ(column(accounts, "after"), (std::vector<json>{"333-3", "222-2", "111-1"}));
    EXPECT_EQ(column(accounts, "action"),
              (std::vector<json>{"employee.import", "employee.import", "employee.save"}));
    EXPECT_EQ(accounts["rows"][0]["username"], "ผู้ใช้กลุ่มหนึ่ง");
    EXPECT_EQ(column(user1.getRows("/api/history/field?field=name" + days), "after"),
              std::vector<json>{"Anna New"});
    EXPECT_EQ(column(user2.getRows("/api/history/field?field=banknumber" + days), "after"),
              std::vector<json>{"999-9"})
        << "the other group sees its own only";
    // Of 1000 and 100 only the first is over 500. The rows belong to December, yet the July range
    // finds them: the range goes by when the change was made, not by the payment's month.
    const json amounts = user1.getRows("/api/history/field?field=money&over=500" + days);
    EXPECT_EQ(column(amounts, "after"), std::vector<json>{"1,000.00"});
    EXPECT_EQ(column(amounts, "montid"), std::vector<json>{"202512"});
    EXPECT_EQ(column(amounts, "item"), std::vector<json>{"102 ค่าครองชีพ"});
    EXPECT_EQ(user1.getRows("/api/history/field?field=money" + days)["rows"].size(), 2u);
    EXPECT_TRUE(
        user1.getRows("/api/history/field?field=banknumber&from=2025-07-16&to=2025-08-31")["rows"]
            .empty());

    // The range ends a day before it starts, which is answered with a message box instead of rows.
    EXPECT_EQ(test::boxesIn(user1.getJson("/api/history/field?field=name&from=2025-07-16&to="
                                          "2025-07-15"))
                  .back()
                  .second,
              "กรุณาระบุช่วงวันที่ที่ต้องการตรวจสอบ");
    // A field the endpoint does not follow is refused with a status, not with an empty list.
    auto unknown = user1.get("/api/history/field?field=password" + days);
    EXPECT_EQ(unknown->status, 400);
}

INSTANTIATE_TEST_SUITE_P(Engines, AuditorsHistory,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
