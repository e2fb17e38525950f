// One item's totals over a year: the year in either era, only the item and the session's group,
// and the export read back, on SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include "documents/yearly_totals.h"
#include "exports_fixture.h"

namespace {

using nlohmann::json;

// Stores payments around the edges of one year and checks that the yearly totals pick the right
// ones, in the list and in the exported workbook. SetUp() fills the database before every test, so
// the tests only log in and ask. codesAndTotals() reduces each answer to short code=total texts,
// which lets a table of queries be compared at a glance. The conversion of the year is also tested
// directly, without a database.
class YearlyTotals : public test::ExportsFixture {
  protected:
    void SetUp() override {
        ExportsFixture::SetUp();
        // A skip in the base SetUp() returns only from that function; without this line the
        // payments would still be added for an engine that is being skipped.
        if (IsSkipped()) return;
        // January and December are the ends of 2025: 100 + 200.5 = 300.5. The payments of 202412
        // and 202601 lie just outside and would show at once in the sum.
        addPayment("202501", "100001", "101", "100");
        addPayment("202512", "100001", "101", "200.5");
        addPayment("202412", "100001", "101", "800");  // the year before
        addPayment("202601", "100001", "101", "400");  // the year after
        addPayment("202503", "100001", "102", "16");   // another item
        addPayment("202506", "100002", "101", "32");
        addPayment("202502", "200001", "101", "64");   // group 02
        addPayment("202502", "100004", "150", "128");  // an item the catalogue lacks
    }

    // An answer without rows gives an empty list, the same as one whose rows are empty.
    static std::vector<std::string> codesAndTotals(const json& answer) {
        std::vector<std::string> out;
        for (const auto& row : answer.value("rows", json::array()))
            out.push_back(row["code"].get<std::string>() + "=" + row["totals"].get<std::string>());
        return out;
    }
};

TEST_P(YearlyTotals, SumsTheItemOverTheYearsMonths) {
    const struct {
        const char* query;
        std::vector<std::string> expected;
    } cases[] = {
        {"year=2568&lcode=101", {"100001=300.5", "100002=32"}},  // Buddhist era
        {"year=2025&lcode=101", {"100001=300.5", "100002=32"}},  // Gregorian
        {"year=2569&lcode=101", {"100001=400"}},
        {"year=2024&lcode=101", {"100001=800"}},
        {"year=2025&lcode=102", {"100001=16"}},
        {"year=2025&lcode=150", {}},  // not in the catalogue
        {"year=2023&lcode=101", {}},
        {"year=&lcode=101", {}},
        {"lcode=101", {}},
        {"year=2025&lcode=", {}},
    };
    auto visit = loggedIn("user1");
    for (const auto& c : cases)
        EXPECT_EQ(codesAndTotals(visit.getRows(std::string("/api/documents/yearly?") + c.query)),
                  c.expected)
            << c.query;

    // The table above looks only at code and total, so one row is compared in full here.
    auto rows = visit.getRows("/api/documents/yearly?year=2568&lcode=101")["rows"];
    EXPECT_EQ(rows[0], json({{"code", "100001"},
                             {"idcard", "1100000000011"},
                             {"name", "นายสมชาย ใจดี"},
                             {"lcode", "101"},
                             {"lname", "เงินเดือน"},
                             {"totals", "300.5"}}));
    EXPECT_EQ(
        codesAndTotals(loggedIn("user2").getRows("/api/documents/yearly?year=2568&lcode=101")),
        std::vector<std::string>{"200001=64"});
    // A year that is not four digits is refused, while a blank one above merely finds nothing.
    EXPECT_EQ(visit.get("/api/documents/yearly?year=25x&lcode=101")->status, 400);
    EXPECT_EQ(visit.get("/api/documents/yearly?year=123&lcode=101")->status, 400);
}

TEST_P(YearlyTotals, ExportsTheShownRows) {
    auto visit = loggedIn("user1");
    // The year is a number here and a text in the blank case below; the export accepts both.
    auto sheet = exported(visit, "/api/documents/yearly/export",
                          {{"year", 2568}, {"lcode", "101"}, {"order", {"100002", "100001"}}});
    // The heading, the titles and the two employees, who follow in the order asked for and not by
    // code.
    ASSERT_EQ(sheet.rows.size(), 4u);
    EXPECT_EQ(sheet.texts(1),
              (std::vector<std::string>{"code", "idcard", "name", "lcode", "lname", "totals"}));
    EXPECT_EQ(sheet.texts(2),
              (std::vector<std::string>{"100002", "", "Anna O'Brien", "101", "เงินเดือน", "32"}));
    EXPECT_EQ(sheet.texts(3), (std::vector<std::string>{"100001", "1100000000011", "นายสมชาย ใจดี",
                                                        "101", "เงินเดือน", "300.5"}));
    // Column 5 is the total, stored as a number so that a spreadsheet can calculate with it.
    EXPECT_EQ(sheet.cell(3, 5)->type, test::XlsxCell::Type::Number);

    // A blank year exports the heading and titles only.
    auto blank = exported(visit, "/api/documents/yearly/export",
                          {{"year", ""}, {"lcode", "101"}, {"order", {"100001"}}});
    EXPECT_EQ(blank.rows.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Engines, YearlyTotals,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

TEST(YearPrefix, TurnsTheShownYearIntoTheMonthKeysYear) {
    // 2568 - 543 = 2025, and 2401 becomes 1858, while 2399 is taken as Gregorian and stays as it
    // is. Surrounding blanks, tabs and line ends are dropped first; if nothing is left, the answer
    // is nullopt and not an exception.
    const struct {
        const char* year;
        std::optional<std::string> prefix;
    } cases[] = {
        {"2568", "2025"}, {"2025", "2025"}, {" 2568 ", "2025"}, {"\t2568\r\n", "2025"},
        {"2401", "1858"}, {"2399", "2399"}, {"", std::nullopt}, {"  ", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(documents::yearPrefix(c.year), c.prefix) << c.year;
    // The prefix goes into a LIKE pattern: nothing but digits may reach it.
    for (const char* bad : {"25", "25x8", "20255", "202%", "20_5", "[25]", "2!68"})
        EXPECT_THROW(documents::yearPrefix(bad), std::invalid_argument) << bad;
}

}  // namespace
