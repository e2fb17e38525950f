// The documents' data sets, read straight from the ledger: what each holds, in which order, and
// what never reaches a template.
#include <gtest/gtest.h>

#include "documents/document_run.h"
#include "documents/report_data.h"
#include "documents_fixture.h"

namespace {

using Strings = std::vector<std::string>;

class DocumentData : public test::DocumentsFixture {
  protected:
    documents::ReportData payslip(const std::vector<documents::EmployeeRef>& order,
                                  const documents::EmployeeRef& code,
                                  const std::optional<std::string>& montid = "202401") {
        documents::ReportData data;
        documents::readPayslipData(database.connection(), "01", order, code, montid, data);
        return data;
    }
    documents::ReportData summary(const std::string& montid = "202401") {
        documents::ReportData data;
        documents::readSummaryData(database.connection(), "01", montid, data);
        return data;
    }
};

TEST_P(DocumentData, PayslipListsTheGridsRowsInItsOrderWithTheSelectedOneCurrent) {
    // Another group's employee and an unknown code are left out, a repeat is listed once.
    auto data = payslip({"100004", std::nullopt, "100001", "200001", "999999", "100004"}, "100001");
    const auto& employees = data.dataSets.at("frxDBDataset1");
    EXPECT_EQ(column(employees, "code"), (Strings{"\"100004\"", "null", "\"100001\""}));
    EXPECT_EQ(employees.current, 2u);
    EXPECT_EQ(column(employees, "name")[2], "\"นายสมชาย ใจดี\"");
    EXPECT_EQ(column(employees, "tname")[2], "\"ข้าราชการ\"");
    EXPECT_EQ(column(employees, "DEPNAME")[2], "\"ฝ่ายบริหาร\"");
    EXPECT_EQ(column(employees, "stname")[2], "\"ปกติ\"");
    EXPECT_EQ(column(employees, "pname")[2], "\"ผู้อำนวยการ\"");
    // 100001's stored password is "secret": offered empty.
    EXPECT_EQ(column(employees, "password"), (Strings{"\"\"", "\"\"", "\"\""}));
    for (const char* field : {"picture", "hasPicture", "hasPassword"})
        EXPECT_EQ(std::count(employees.fields.begin(), employees.fields.end(), field), 0) << field;

    // The selected employee not listed (or none): the first row.
    EXPECT_EQ(payslip({"100002", "100001"}, "100004").dataSets.at("frxDBDataset1").current, 0u);
    EXPECT_EQ(payslip({}, "100001").dataSets.at("frxDBDataset1").rows.size(), 0u);
}

TEST_P(DocumentData, PayslipDetailsAreTheListedEmployeesRowsOfTheSearchedMonth) {
    auto data = payslip({"100004", "100001"}, "100001");
    const auto& income = data.dataSets.at("frxDBDataset2");
    const auto& deductions = data.dataSets.at("frxDBDataset3");
    const Strings fields = {"montid",   "code",    "lcode",    "lname",
                            "lsname",   "money",   "id",       "banknumber",
                            "inserted", "updated", "insertBy", "updateBy",
                            "sent",     "Dlname",  "Dlsname",  "lookupLcode"};
    for (const auto* set : {&income, &deductions}) {
        EXPECT_EQ(set->fields, fields);
        EXPECT_EQ(set->master, "frxDBDataset1");
        EXPECT_EQ(set->linkField, "code");
        // 100002 is not listed, 200001 of another group; 100004 has no payments.
        for (const auto& code : column(*set, "code")) EXPECT_EQ(code, "\"100001\"");
        for (const auto& month : column(*set, "montid")) EXPECT_EQ(month, "\"202401\"");
    }
    // Item 200 is in neither; an item the catalogue lacks comes without names.
    EXPECT_EQ(column(income, "lcode"), (Strings{"\"101\"", "\"102\"", "\"150\""}));
    EXPECT_EQ(column(deductions, "lcode"), (Strings{"\"201\"", "\"250\""}));
    EXPECT_EQ(column(income, "Dlname"), (Strings{"\"เงินเดือน\"", "\"ค่าครองชีพ\"", "null"}));
    EXPECT_EQ(column(income, "lookupLcode"), column(income, "Dlname"));
    EXPECT_EQ(column(income, "money")[1], web::valueToJson(db::Money::parse("1500.25")).dump());

    // Another month's amounts; no month searched yet: no amounts at all.
    EXPECT_EQ(column(payslip({"100001"}, "100001", "202402").dataSets.at("frxDBDataset2"), "money"),
              (Strings{web::valueToJson(db::Money::parse("26000")).dump()}));
    auto none = payslip({"100001"}, "100001", std::nullopt);
    EXPECT_TRUE(none.dataSets.at("frxDBDataset2").rows.empty());
    EXPECT_TRUE(none.dataSets.at("frxDBDataset3").rows.empty());
}

TEST_P(DocumentData, SummaryHoldsTheGroupsCatalogueItemsOfTheMonthByKind) {
    auto data = summary();
    const Strings fields = {"lcode",     "montid", "money",      "tname",      "code",   "employid",
                            "name",      "salary", "positionid", "banknumber", "idcard", "dept",
                            "groupdata", "status", "types",      "icare",      "sortby", "password",
                            "DEPNAME",   "lname",  "lsname"};
    const auto& income = data.dataSets.at("frxDBDataset4");
    const auto& deductions = data.dataSets.at("frxDBDataset5");
    for (const auto* set : {&income, &deductions}) {
        EXPECT_EQ(set->fields, fields);  // inserted, updated, ... LastIp hidden
        EXPECT_TRUE(set->master.empty());
        for (const auto& password : column(*set, "password")) EXPECT_EQ(password, "\"\"");
        for (const auto& group : column(*set, "groupdata")) EXPECT_EQ(group, "\"01\"");
    }
    // By employee code; items 150, 250 (not in the catalogue) and 200 are in neither.
    EXPECT_EQ(column(income, "code"), (Strings{"\"100001\"", "\"100001\"", "\"100002\""}));
    EXPECT_EQ(column(income, "lcode"), (Strings{"\"101\"", "\"102\"", "\"101\""}));
    EXPECT_EQ(column(deductions, "lcode"), (Strings{"\"201\"", "\"202\""}));
    EXPECT_EQ(column(deductions, "lname"), (Strings{"\"ภาษี\"", "\"สหกรณ์\""}));
    EXPECT_EQ(column(income, "DEPNAME")[2], "\"Accounts [East]\"");
    EXPECT_EQ(column(income, "tname")[0], "\"ข้าราชการ\"");
    EXPECT_EQ(column(income, "salary")[0], web::valueToJson(db::Money::parse("25000")).dump());

    // The monthly pivot: one row per employee of the group paid in the month.
    const auto& pivot = data.dataSets.at("frxDBDataset6");
    EXPECT_EQ(pivot.fields.front(), "code");
    for (const char* field :
         {"name", "101", "130", "201", "250", "totalincome", "totaloutcome", "totals"})
        EXPECT_EQ(std::count(pivot.fields.begin(), pivot.fields.end(), field), 1) << field;
    EXPECT_EQ(column(pivot, "code"), (Strings{"\"100001\"", "\"100002\""}));
    EXPECT_EQ(column(pivot, "101")[0], web::valueToJson(db::Money::parse("25000")).dump());

    EXPECT_TRUE(summary("202312").dataSets.at("frxDBDataset4").rows.empty());

    // The pivot read on a second connection at the same time: the same data sets.
    auto reader = database.connectAgain();
    documents::ReportData beside;
    documents::readSummaryData(database.connection(), "01", "202401", beside, reader.get());
    for (const char* set : {"frxDBDataset4", "frxDBDataset5", "frxDBDataset6"}) {
        EXPECT_EQ(beside.dataSets.at(set).fields, data.dataSets.at(set).fields) << set;
        EXPECT_EQ(beside.dataSets.at(set).rows, data.dataSets.at(set).rows) << set;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentData,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

TEST(DocumentVariables, NameThePickersMonthInEitherEraAndNothingElse) {
    const struct {
        const char* picker;
        const char* name;
        std::optional<std::string> value;
    } cases[] = {
        {"202401", "DateSalary", "มกราคม"},
        {"256701", "DateSalary", "มกราคม"},
        {"202312", "DateSalary", "ธันวาคม"},
        {"202401", "YearSalary", "2567"},  // Gregorian: + 543
        {"256701", "YearSalary", "2567"},  // Buddhist already: unchanged
        {"202401", "UserName", "ผู้ใช้"},
        {"202401", "datesalary", std::nullopt},
        {"202401", "YEARSALARY", std::nullopt},
        {"202401", "Username", std::nullopt},
        {"202401", "Date", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(documents::documentVariables(c.picker, "ผู้ใช้")(c.name), c.value)
            << c.picker << " " << c.name;
}

TEST(DocumentFiles, PdfNamesAreRandomHexAndNothingElseIsServed) {
    const std::string a = documents::newPdfName();
    const std::string b = documents::newPdfName();
    EXPECT_NE(a, b);
    EXPECT_TRUE(documents::isPdfName(a)) << a;
    for (const char* bad :
         {"", ".pdf", "0123456789abcdef0123456789abcdef", "0123456789abcdef0123456789abcdef.PDF",
          "0123456789ABCDEF0123456789abcdef.pdf", "0123456789abcdef0123456789abcde.pdf",
          "../123456789abcdef0123456789abcdef.pdf", "0123456789abcdef0123456789abcdeg.pdf",
          "0123456789abcdef0123456789abcdef.pdf.pdf", "0123456789abcdef0123456789abcdef.pdf/"})
        EXPECT_FALSE(documents::isPdfName(bad)) << bad;
}

TEST(DocumentFiles, SummaryTemplatesStayInTheReportFolder) {
    app::ServerModule server("/srv/salary", "salary", {});
    EXPECT_EQ(documents::summaryTemplate(server, "01"),
              std::filesystem::path("/srv/salary/files/report/rpttotalsalary01.fr3"));
    EXPECT_EQ(documents::summaryTemplate(server, "Ab9"),
              std::filesystem::path("/srv/salary/files/report/rpttotalsalaryAb9.fr3"));
    for (const char* group : {"", "../01", "0/1", "01 ", "0.1", "กอง", "01\\x", "..", "%2e"})
        EXPECT_FALSE(documents::summaryTemplate(server, group)) << group;
}

}  // namespace
