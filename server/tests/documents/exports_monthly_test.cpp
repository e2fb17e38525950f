// The monthly pivot: sums per item code and the totals, the session's group only, and its
// export read back, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include "documents/monthly_pivot.h"
#include "exports_fixture.h"

namespace {

using nlohmann::json;

// Pays one month's items to a handful of employees and checks the resulting pivot as the list
// served over HTTP, as the values handed to the summary document and as the exported workbook.
// Each of these tests calls addMonth() itself before it reads. Expected rows come from pivotRow(),
// which puts null in every amount field that is not named, so a sum in a wrong column fails as
// surely as a wrong sum. The column descriptions are checked on their own, without a database.
class MonthlyPivot : public test::ExportsFixture {
  protected:
    // 100001 has income and deductions, codes outside the columns and code 200 among them;
    // 100002 only deductions, 100003 only code 200. Rows of another group, of no employee and
    // of another month stay out.
    void addMonth() {
        // 100001's income is 1000 + 234.5 + 10.25 + 5 = 1249.75, its deductions are 100 + 7.75 =
        // 107.75, and the net is 1142. Codes 150 and 260 count in the totals although no column
        // shows them; the 999 of code 200 counts nowhere.
        addPayment("202507", "100001", "101", "1000");
        addPayment("202507", "100001", "101", "234.5");
        addPayment("202507", "100001", "102", "10.25");
        addPayment("202507", "100001", "150", "5");  // income without a column
        addPayment("202507", "100001", "201", "100");
        addPayment("202507", "100001", "260", "7.75");  // deduction without a column
        addPayment("202507", "100001", "200", "999");   // neither
        addPayment("202507", "100002", "201", "50");
        addPayment("202507", "100003", "200", "3");
        // The amounts that must stay out differ from one another, so a wrong total tells which
        // filter let a row through.
        addPayment("202507", "200001", "101", "4000");  // group 02
        addPayment("202507", "999999", "101", "8000");  // no such employee
        addPayment("202506", "100004", "101", "16");    // another month
    }

    // The item codes in column order, followed by the three totals. The vector is a copy, so
    // adding to it leaves the source list alone.
    static std::vector<std::string> amountFields() {
        std::vector<std::string> fields = documents::pivotItemCodes();
        fields.insert(fields.end(), {"totalincome", "totaloutcome", "totals"});
        return fields;
    }

    // The row as expected: the given amounts, every other amount null.
    static json pivotRow(const std::string& code, const char* name, const json& idcard,
                         const std::map<std::string, std::string>& amounts) {
        // Amounts are expected as decimal text without trailing zeros, such as 1234.5. banknumber
        // is null for every employee used here.
        json row = {{"code", code}, {"name", name}, {"idcard", idcard}, {"banknumber", nullptr}};
        for (const std::string& field : amountFields()) {
            auto found = amounts.find(field);
            // Both branches are wrapped in json because the conditional operator needs one common
            // type.
            row[field] = found == amounts.end() ? json(nullptr) : json(found->second);
        }
        return row;
    }
};

TEST_P(MonthlyPivot, SumsEachCodeOfTheGroupsEmployees) {
    addMonth();
    auto visit = loggedIn("user1");
    auto rows = visit.getRows("/api/documents/monthly?montid=202507")["rows"];
    ASSERT_EQ(rows.size(), 3u) << rows.dump();
    EXPECT_EQ(rows[0], pivotRow("100001", "นายสมชาย ใจดี", "1100000000011",
                                {{"101", "1234.5"},
                                 {"102", "10.25"},
                                 {"201", "100"},
                                 {"totalincome", "1249.75"},
                                 {"totaloutcome", "107.75"},
                                 {"totals", "1142"}}));
    // Without any income totalincome stays null rather than 0, yet the net still comes out as 0 -
    // 50 = -50.
    EXPECT_EQ(rows[1], pivotRow("100002", "Anna O'Brien", nullptr,
                                {{"201", "50"}, {"totaloutcome", "50"}, {"totals", "-50"}}));
    // An employee paid only code 200 is still listed, with a net of 0 and both sums null. The
    // empty idcard stays an empty text, unlike the null of 100002.
    EXPECT_EQ(rows[2], pivotRow("100003", "Sale 50% off_now [A]", "", {{"totals", "0"}}));

    // The same month named in the Buddhist era; group 02 sees its own employee only.
    EXPECT_EQ(visit.getRows("/api/documents/monthly?montid=256807")["rows"], rows);
    auto theirs = loggedIn("user2").getRows("/api/documents/monthly?montid=202507")["rows"];
    ASSERT_EQ(theirs.size(), 1u);
    EXPECT_EQ(theirs[0]["code"], "200001");
    EXPECT_EQ(theirs[0]["101"], "4000");
}

TEST_P(MonthlyPivot, AMonthWithoutRowsIsEmpty) {
    addMonth();
    auto visit = loggedIn("user1");
    for (const char* query : {"?montid=202508", "?montid=", ""})
        EXPECT_EQ(visit.getRows(std::string("/api/documents/monthly") + query),
                  json({{"rows", json::array()}}))
            << query;
    // A blank or absent month gives an empty list, but a month key that is too short is refused.
    EXPECT_EQ(visit.get("/api/documents/monthly?montid=2025")->status, 400);
}

// What the summary document reads: the report's fields in order, amounts as exact money.
TEST_P(MonthlyPivot, GivesTheReportsValues) {
    addMonth();
    const auto& fields = documents::monthlyPivotReportFields();
    // Code and name, the 30 income items 101 to 130, the 50 deductions 201 to 250 and the three
    // totals.
    ASSERT_EQ(fields.size(), 2u + 30u + 50u + 3u);
    EXPECT_EQ(fields.front(), "code");
    EXPECT_EQ(fields.back(), "totals");
    // The group is an argument here and does not come from a session, so the caller has to pass
    // the right one.
    auto rows = documents::monthlyPivotValues(database.connection(), "01",
                                              app::MonthKey::parse("202507"), fields);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0][0], db::Value(std::string("100001")));
    EXPECT_EQ(rows[0][2], db::Value(db::Money::parse("1234.5")));  // 101
    EXPECT_EQ(rows[0][3], db::Value(db::Money::parse("10.25")));   // 102
    EXPECT_EQ(rows[0][4], db::Value());                            // 103
    EXPECT_EQ(rows[1].back(), db::Value(db::Money::parse("-50")));
    // Third from the end is totalincome, null again because 100002 has only deductions.
    EXPECT_EQ(rows[1][fields.size() - 3], db::Value());  // totalincome
}

TEST_P(MonthlyPivot, ExportsTheShownRowsWithTheGridsTitles) {
    addMonth();
    auto visit = loggedIn("user1");
    auto rows = visit.getRows("/api/documents/monthly?montid=202507")["rows"];
    auto sheet = exported(visit, "/api/documents/monthly/export",
                          {{"montid", "202507"}, {"order", {"100002", "200001", "100001"}}});
    const auto& columns = documents::monthlyPivotColumns();
    // A heading, the titles and two employees. 200001 is asked for but belongs to the other group,
    // and 100003 was not asked for.
    ASSERT_EQ(sheet.rows.size(), 4u);
    const auto titles = sheet.texts(1);
    ASSERT_EQ(titles.size(), columns.size());
    for (size_t c = 0; c < columns.size(); ++c) EXPECT_EQ(titles[c], columns[c].title);
    EXPECT_EQ(titles[0], "รหัส");
    EXPECT_EQ(titles[2], "เงินเดือน");
    // Two columns precede the items, so 108 stands at 2 + 7 = 9. An item without a title of its
    // own shows its code.
    EXPECT_EQ(titles[9], "108");
    EXPECT_EQ(titles[32 + 22], "สม มส.");  // 223
    // idcard and banknumber follow the net total, which puts it third from the end.
    EXPECT_EQ(titles[columns.size() - 3], "รวมสุทธิ");

    // Each cell is the list's value: the database's sums, in the order asked for.
    const json* byOrder[] = {&rows[1], &rows[0]};
    for (size_t r = 0; r < 2; ++r) {
        for (size_t c = 0; c < columns.size(); ++c) {
            const json& value = (*byOrder[r])[columns[c].field];
            // Sheet rows 0 and 1 hold the heading and the titles, so the employees begin at row 2.
            const test::XlsxCell* cell = sheet.cell(r + 2, c);
            if (value.is_null()) {
                // A null amount leaves no cell at all, neither a zero nor an empty text.
                EXPECT_EQ(cell, nullptr) << columns[c].field;
                continue;
            }
            ASSERT_NE(cell, nullptr) << columns[c].field;
            if (columns[c].amount) {
                EXPECT_EQ(cell->type, test::XlsxCell::Type::Number) << columns[c].field;
                // Compared as money, so a different notation of the same amount, such as 50 and
                // 50.00, does not matter.
                EXPECT_EQ(db::Money::parse(cell->text), db::Money::parse(value.get<std::string>()))
                    << columns[c].field;
            } else {
                EXPECT_EQ(cell->text, value.get<std::string>()) << columns[c].field;
            }
        }
    }
    EXPECT_EQ(
        visit.post("/api/documents/monthly/export", {{"montid", "202507"}, {"order", 1}})->status,
        400);
}

INSTANTIATE_TEST_SUITE_P(Engines, MonthlyPivot,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

TEST(MonthlyPivotColumns, TitlesAndWidthsAsTheGridShowsThem) {
    const auto& columns = documents::monthlyPivotColumns();
    // Two more than the report's fields: the grid also has idcard and banknumber.
    ASSERT_EQ(columns.size(), 2u + 30u + 50u + 5u);
    std::map<std::string, documents::PivotColumn> byField;
    for (const auto& column : columns) byField[column.field] = column;
    const struct {
        const char* field;
        const char* title;
        int width;
        bool amount;
    } cases[] = {
        {"code", "รหัส", 13, false},
        {"name", "ชื่อ-สกุล", 40, false},
        {"101", "เงินเดือน", 15, true},
        {"113", "พ.ส.ร.", 0, true},
        {"130", "130", 0, true},
        {"214", "214", 0, true},
        {"221", "สห.รพช.ศรีสะเกษ", 0, true},
        {"228", "ส.ครูนครราชสีมา", 0, true},
        {"250", "250", 0, true},
        {"totalincome", "รวมรายรับ", 20, true},
        {"totaloutcome", "รวมรายจ่าย", 20, true},
        {"totals", "รวมสุทธิ", 20, true},
        {"idcard", "idcard", 0, false},
        {"banknumber", "banknumber", 0, false},
    };
    for (const auto& c : cases) {
        // at() throws for a field without a column, so a missing one fails here and is not
        // compared as an empty default.
        const auto& column = byField.at(c.field);
        EXPECT_EQ(column.title, c.title) << c.field;
        EXPECT_EQ(column.width, c.width) << c.field;
        EXPECT_EQ(column.amount, c.amount) << c.field;
    }
    // Code 200 is neither income nor deduction and has no column, so 130 is followed directly by
    // 201.
    EXPECT_EQ(byField.count("200"), 0u);
    EXPECT_EQ(columns[31].field, "130");
    EXPECT_EQ(columns[32].field, "201");
}

}  // namespace
