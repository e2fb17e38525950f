// The review before payment: the month against the month before per employee, its export and the
// twelve months' totals, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include "review/month_review.h"
#include "support/two_groups.h"
#include "support/xlsx_reader.h"

namespace {

using nlohmann::json;

class Review : public test::TwoGroupsFixture {
  protected:
    // January 2026 against February 2026. 100001 keeps, changes, drops and adds items (150 and
    // 260 are income and a deduction outside the pivot's columns; 200 is neither); 100002 is new,
    // 100003 missing, 100004's net of January is zero; 100005 has code 200 alone. Rows of group
    // 02, of no employee and of months outside stay out.
    void addMonths() {
        addEmployee(
            {"100005", "รหัสสองร้อย", "01", "5", std::nullopt, "001", "101", "D1", std::nullopt});
        const struct {
            const char *montid, *code, *lcode, *money;
        } rows[] = {
            {"202601", "100001", "101", "1000"}, {"202601", "100001", "150", "50"},
            {"202601", "100001", "201", "100"},  {"202602", "100001", "101", "1200"},
            {"202602", "100001", "201", "100"},  {"202602", "100001", "260", "7.75"},
            {"202602", "100001", "200", "999"},  {"202602", "100002", "101", "500"},
            {"202601", "100003", "101", "300"},  {"202601", "100003", "201", "20"},
            {"202601", "100004", "101", "100"},  {"202601", "100004", "201", "100"},
            {"202602", "100004", "101", "100"},  {"202602", "100004", "201", "50"},
            {"202601", "100005", "200", "5"},    {"202602", "100005", "200", "5"},
            {"202602", "200001", "101", "4000"}, {"202602", "999999", "101", "8000"},
            {"202509", "100001", "101", "10"},   {"202502", "100001", "101", "99999"},
        };
        for (const auto& row : rows) addPayment(row.montid, row.code, row.lcode, row.money);
    }

    // A row as expected: each month's income, deductions and net, null for a month without rows.
    static json reviewRow(const char* code, const char* name, const json& prior,
                          const json& current, const char* change, const json& percent,
                          const char* note) {
        const auto at = [](const json& month, size_t i) {
            return month.is_null() ? json() : month[i];
        };
        return {{"code", code},
                {"name", name},
                {"priorIncome", at(prior, 0)},
                {"priorDeductions", at(prior, 1)},
                {"priorNet", at(prior, 2)},
                {"income", at(current, 0)},
                {"deductions", at(current, 1)},
                {"net", at(current, 2)},
                {"change", change},
                {"changePercent", percent},
                {"note", note}};
    }
};

TEST_P(Review, ComparesEachEmployeesMonthsLargestChangeFirst) {
    addMonths();
    auto visit = loggedIn("user1");
    auto rows = visit.getRows("/api/review/month?montid=202602")["rows"];
    const json expected = {
        reviewRow("100002", "Anna O'Brien", nullptr, {"500", "0", "500"}, "500", nullptr, "ใหม่"),
        reviewRow("100003", "Sale 50% off_now [A]", {"300", "20", "280"}, nullptr, "-280", "-100",
                  "ไม่มีในเดือนนี้"),
        reviewRow("100001", "นายสมชาย ใจดี", {"1050", "100", "950"}, {"1200", "107.75", "1092.25"},
                  "142.25", "14.97", "เพิ่มรายการ, ตัดรายการ, ยอดเปลี่ยน"),
        reviewRow("100004", "ANNA Upper", {"100", "100", "0"}, {"100", "50", "50"}, "50", nullptr,
                  "ยอดเปลี่ยน"),
    };
    EXPECT_EQ(rows, expected);

    // The Buddhist-era name of the month reads the same; the group is the session's whatever
    // the browser sends.
    EXPECT_EQ(visit.getRows("/api/review/month?montid=256902&groupdata=02")["rows"], rows);
    auto theirs = loggedIn("user2").getRows("/api/review/month?montid=202602")["rows"];
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0]["code"], "200001");
    EXPECT_EQ(theirs[0]["note"], "ใหม่");
}

TEST_P(Review, RefusesAMissingOrMalformedMonthInWords) {
    auto visit = loggedIn("user1");
    for (const char* query : {"", "?montid=", "?montid=2026", "?montid=202613"}) {
        for (const char* path : {"/api/review/month", "/api/review/totals"}) {
            auto answer = visit.getJson(std::string(path) + query);
            EXPECT_FALSE(answer.contains("rows") || answer.contains("months")) << path << query;
            EXPECT_EQ(test::boxesIn(answer), (std::vector<std::pair<std::string, std::string>>{
                                                 {"warning", "กรุณาเลือกเดือนที่ต้องการตรวจสอบ"}}))
                << path << query;
        }
    }
}

TEST_P(Review, ExportsTheShownRowsWithTheGridsTitles) {
    addMonths();
    auto visit = loggedIn("user1");
    auto answer = visit.post("/api/review/month/export",
                             {{"montid", "202602"}, {"order", {"100001", "200001", "100002"}}});
    ASSERT_TRUE(answer && answer->status == 200);
    auto sheet = test::XlsxFile(answer->body).sheet();
    ASSERT_EQ(sheet.rows.size(), 4u);
    EXPECT_EQ(sheet.texts(1),
              (std::vector<std::string>{"รหัส", "ชื่อ-สกุล", "รายรับเดือนก่อน", "รายจ่ายเดือนก่อน",
                                        "สุทธิเดือนก่อน", "รายรับ", "รายจ่าย", "สุทธิ", "ผลต่าง (บาท)",
                                        "ผลต่าง (%)", "หมายเหตุ"}));
    EXPECT_EQ(sheet.texts(2), (std::vector<std::string>{
                                  "100001", "นายสมชาย ใจดี", "1050", "100", "950", "1200", "107.75",
                                  "1092.25", "142.25", "14.97", "เพิ่มรายการ, ตัดรายการ, ยอดเปลี่ยน"}));
    EXPECT_EQ(sheet.cell(2, 9)->type, test::XlsxCell::Type::Number);
    EXPECT_EQ(sheet.cell(3, 2), nullptr);  // 100002 had no rows the month before
    EXPECT_EQ(sheet.texts(3)[0], "100002");
    EXPECT_EQ(visit.post("/api/review/month/export", {{"montid", "202602"}, {"order", 1}})->status,
              400);
}

TEST_P(Review, TotalsTwelveMonthsWithEmptyMonthsAsZero) {
    addMonths();
    auto visit = loggedIn("user1");
    auto months =
        visit.getJson("/api/review/totals?montid=202602&lcode=101&groupdata=02")["months"];
    ASSERT_EQ(months.size(), 12u);
    const json zero = {{"income", "0"}, {"deductions", "0"}, {"net", "0"}, {"item", "0"}};
    const std::vector<std::string> montids = {"202503", "202504", "202505", "202506",
                                              "202507", "202508", "202509", "202510",
                                              "202511", "202512", "202601", "202602"};
    for (size_t i = 0; i < months.size(); ++i) {
        json month = months[i];
        EXPECT_EQ(month["montid"], montids[i]);
        month.erase("montid");
        if (montids[i] == "202509")
            EXPECT_EQ(month,
                      json({{"income", "10"}, {"deductions", "0"}, {"net", "10"}, {"item", "10"}}));
        else if (montids[i] == "202601")
            EXPECT_EQ(month, json({{"income", "1450"},
                                   {"deductions", "220"},
                                   {"net", "1230"},
                                   {"item", "1400"}}));
        else if (montids[i] == "202602")
            EXPECT_EQ(month, json({{"income", "1800"},
                                   {"deductions", "157.75"},
                                   {"net", "1642.25"},
                                   {"item", "1800"}}));
        else
            EXPECT_EQ(month, zero) << montids[i];
    }

    // Without an item there is no item line; code 200 may be charted as an item of its own.
    auto plain = visit.getJson("/api/review/totals?montid=202602")["months"];
    EXPECT_EQ(plain[11]["item"], nullptr);
    EXPECT_EQ(plain[11]["net"], "1642.25");
    auto other = visit.getJson("/api/review/totals?montid=202602&lcode=200")["months"];
    EXPECT_EQ(other[11]["item"], "1004");
}

INSTANTIATE_TEST_SUITE_P(Engines, Review,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

// The change against the month before's net, to two decimals; a net of zero or no month before
// has none.
TEST(ReviewPercent, AgainstTheMonthBeforesNet) {
    using review::MonthPay;
    const auto pay = [](const char* income, const char* deductions) {
        return std::optional(MonthPay{db::Money::parse(income), db::Money::parse(deductions)});
    };
    const struct {
        std::optional<MonthPay> prior, current;
        const char* percent;  // nullptr: none
    } cases[] = {
        {pay("950", "0"), pay("1092.25", "0"), "14.97"},
        {pay("3", "0"), pay("5", "0"), "66.67"},
        {pay("3", "0"), pay("2", "0"), "-33.33"},
        {pay("0", "200"), pay("0", "100"), "50"},  // a negative net that shrinks
        {pay("100", "0"), std::nullopt, "-100"},
        {pay("100", "100"), pay("5", "0"), nullptr},
        {std::nullopt, pay("5", "0"), nullptr},
        {pay("0.0001", "0"), pay("99999999999.99", "0"), nullptr},  // beyond any amount
    };
    for (const auto& c : cases) {
        review::ReviewRow row{"1", std::nullopt, c.prior, c.current, 0};
        const auto percent = row.changePercent();
        if (c.percent)
            EXPECT_EQ(percent, db::Money::parse(c.percent)) << c.percent;
        else
            EXPECT_EQ(percent, std::nullopt);
    }
}

}  // namespace
