// A closed month's figures never change: after the close the register is changed in every way
// it allows (names, accounts, numbers, departments, a code, a picture, moves both ways, a new
// employee, a delete, an import), and every list and document of the month reads back as it
// was, on SQLite and on PostgreSQL. Reopened, the month reads the register as it is.
#include <gtest/gtest.h>

#include <functional>

#include "books/books_fixture.h"
#include "bulk/workbooks.h"
#include "documents/report_data.h"
#include "workspace/closed_months.h"

namespace {

using nlohmann::json;

class ClosedFigures : public test::BooksFixture {
  protected:
    void SetUp() override {
        BooksFixture::SetUp();
        if (IsSkipped()) return;
        addPayment("202507", "100003", "102", "300");
        addPayment("202507", "100001", "206", "25");
        addPayment("202506", "100001", "101", "900");
        addPayment("202506", "100004", "101", "400");
        database.connection().execute(
            "UPDATE employees SET banknumber = '1234567890', taxid = '1101700230074' WHERE code = "
            "'100001'");
    }

    // Every list of the month and the data sets its documents print, as the group reads them.
    json monthRead(test::Visit& visit) {
        json read;
        // The chart's July; its other months are open.
        read["chart"] =
            visit.getJson("/api/review/totals?montid=202507&lcode=101")["months"].at(11);
        for (const char* path :
             {"/api/review/month?montid=202507", "/api/documents/monthly?montid=202507",
              "/api/documents/transfer?montid=202507",
              "/api/documents/withholding?montid=202507&paid=2025-07-31",
              "/api/ledger/item?lcode=101&montid=202507",
              "/api/ledger/item?lcode=102&montid=202507",
              "/api/ledger/item?lcode=201&montid=202507"})
            read[path] = visit.getRows(path);
        for (const char* code : {"100001", "100002", "100003"})
            for (const char* kind : {"income", "deduction"}) {
                const std::string path = std::string("/api/ledger/person?kind=") + kind +
                                         "&code=" + code + "&montid=202507";
                read[path] = visit.getRows(path);
            }
        auto& connection = database.connection();
        const std::string employees =
            workspace::monthEmployees(connection, true, "01", app::MonthKey::parse("202507"));
        documents::ReportData payslips, summary;
        documents::readPayslipData(connection, "01",
                                   {"100001", "100002", "100003", "100004", std::nullopt}, "100002",
                                   "202507", payslips, employees);
        documents::readSummaryData(connection, "01", "202507", summary, nullptr, employees);
        for (auto* data : {&payslips, &summary})
            for (const auto& [name, set] : data->dataSets) {
                json& rows = read[name] = json::array();
                for (const auto& values : set.rows) {
                    json& row = rows.emplace_back(json::object());
                    for (size_t i = 0; i < set.fields.size(); ++i)
                        row[set.fields[i]] = web::valueToJson(values[i]);
                }
                read[name + ".current"] = set.current;
            }
        return read;
    }

    json saveEmployee(test::Visit& visit, const std::string& code, const json& values,
                      bool move = false) {
        return visit.postJson("/api/personnel/save",
                              {{"key", code},
                               {"inserting", false},
                               {"rowver", version("employees", "code", code)},
                               {"values", values},
                               {"moveConfirmed", move}});
    }
};

TEST_P(ClosedFigures, EveryListAndDocumentReadsAsClosedAfterAnyChangeToTheRegister) {
    auto user1 = loggedIn("user1");
    auto user2 = loggedIn("user2");
    const json before = monthRead(user1);
    ASSERT_EQ(before["/api/review/month?montid=202507"]["rows"].size(), 4u) << before.dump();
    close(user1, "202507");
    EXPECT_EQ(json::diff(before, monthRead(user1)), json::array())
        << "the close itself changes nothing";

    const std::string png =
        std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) + std::string(40, '\x01');
    const struct {
        const char* what;
        std::function<json()> change;
    } changes[] = {
        {"a new name, account, tax number, department, position, status and order",
         [&] {
             return saveEmployee(user1, "100001",
                                 {{"name", "นายสมชาย ใจเย็น"},
                                  {"banknumber", "9999999999"},
                                  {"taxid", "3100000000022"},
                                  {"idcard", "3100000000022"},
                                  {"dept", "D2"},
                                  {"positionid", "102"},
                                  {"status", "002"},
                                  {"sortby", "7"},
                                  {"employid", "E-1"}});
         }},
        {"a picture",
         [&] {
             auto answer = user1.client().Post(
                 "/api/personnel/picture", user1.headers(),
                 httplib::MultipartFormDataItems{
                     {"mode", "save", "", ""},
                     {"key", "100002", "", ""},
                     {"rowver", std::to_string(version("employees", "code", "100002")), "", ""},
                     {"picture", png, "photo.png", "image/png"}});
             return answer ? json::parse(answer->body) : json();
         }},
        {"a new code",
         [&] {
             return saveEmployee(user1, "100003", {{"code", "100009"}});
         }},
        {"a move out",
         [&] {
             return saveEmployee(user1, "100002", {{"groupdata", "02"}}, true);
         }},
        {"a move in",
         [&] {
             return saveEmployee(user2, "200001", {{"groupdata", "01"}}, true);
         }},
        {"a new employee",
         [&] {
             return user1.postJson("/api/personnel/save",
                                   {{"key", nullptr},
                                    {"inserting", true},
                                    {"values", {{"code", "100005"}, {"name", "คนใหม่"}}}});
         }},
        {"an employee not paid in the month deleted",
         [&] {
             return user1.postJson(
                 "/api/personnel/delete/confirmed",
                 {{"key", "100004"}, {"rowver", version("employees", "code", "100004")}});
         }},
        {"an import",
         [&] {
             const std::string workbook = test::writtenWorkbook(
                 {{"รหัส", "ชื่อ-สกุล", "banknumber"}, {"100001", "นายสมชาย นำเข้า", "5555555555"}});
             auto answer = user1.client().Post(
                 "/api/bulk/personnel/import/apply", user1.headers(),
                 httplib::MultipartFormDataItems{{"file", workbook, "people.xlsx",
                                                  "application/vnd.openxmlformats-"
                                                  "officedocument.spreadsheetml.sheet"}});
             return answer ? json::parse(answer->body) : json();
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        const json answer = c.change();
        EXPECT_FALSE(answer.contains("failed")) << answer.dump();
        EXPECT_EQ(json::diff(before, monthRead(user1)), json::array());
    }

    // The month before is open: its review reads the register as it is now.
    EXPECT_NE(user1.getRows("/api/review/month?montid=202506"), json())
        << "the open month's review still answers";
    // Reopened, the month is read over the register as it is.
    auto admin = loggedIn("admin");
    auto reopened = admin.postJson("/api/books/reopen", {{"montid", "202507"}, {"reason", "ตรวจ"}});
    ASSERT_FALSE(reopened.contains("failed")) << reopened.dump();
    const json after = monthRead(user1);
    EXPECT_NE(after["/api/review/month?montid=202507"], before["/api/review/month?montid=202507"]);
}

// The chart's twelve months: each closed month over its own register, the others over the
// register as it is, in one statement.
TEST_P(ClosedFigures, TheChartSumsEachClosedMonthOverItsOwnRegister) {
    auto user1 = loggedIn("user1");
    close(user1, "202506");
    saveEmployee(user1, "100004", {{"groupdata", "02"}}, true);
    const json months = user1.getJson("/api/review/totals?montid=202507&lcode=101")["months"];
    ASSERT_EQ(months.size(), 12u);
    EXPECT_EQ(months[10], json({{"montid", "202506"},
                                {"income", "1300"},
                                {"deductions", "0"},
                                {"net", "1300"},
                                {"item", "1300"}}))
        << "the moved employee's June stays in June's figures";
    EXPECT_EQ(months[11]["income"], "1300") << "July, open, over the register as it is";
    EXPECT_EQ(months[11]["deductions"], "75");
}

INSTANTIATE_TEST_SUITE_P(Engines, ClosedFigures,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
