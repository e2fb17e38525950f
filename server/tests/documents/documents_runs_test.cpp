// The documents' calls end to end: a run makes a new PDF of the session, the PDF call serves it
// to that session only, and missing or broken templates are refused with their boxes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "documents/document_run.h"
#include "documents_fixture.h"
#include "pdf.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;
using Boxes = std::vector<std::pair<std::string, std::string>>;

// The selected employee with the picker's texts and the amounts of their income rows, one page
// per run.
const char* kPayslip = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport>
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="148" LeftMargin="10" TopMargin="10">
    <TfrxReportTitle Name="Title" Height="60" Top="0" Width="700">
      <TfrxMemoView Name="Who" Left="0" Top="0" Width="700" Height="20" Font.Name="TH SarabunPSK" Font.Height="-16" Text="[frxDBDataset1.&#34;name&#34;] [DateSalary] [YearSalary] [UserName] [datesalary]!"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="Incomes" Height="20" Top="80" Width="700" DataSet="frxDBDataset2" DataSetName="frxDBDataset2">
      <TfrxMemoView Name="Item" Left="0" Top="0" Width="300" Height="20" Font.Name="TH SarabunPSK" Font.Height="-16" Text="[frxDBDataset2.&#34;Dlname&#34;]"/>
      <TfrxMemoView Name="Money" Left="300" Top="0" Width="200" Height="20" Font.Name="TH SarabunPSK" Font.Height="-16" DisplayFormat.FormatStr="%2.2n" DisplayFormat.Kind="fkNumeric" Text="[frxDBDataset2.&#34;money&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)";

// Every income row of the group's month.
const char* kSummary = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport>
  <TfrxReportPage Name="Page1" PaperWidth="340" PaperHeight="216" Orientation="poLandscape" LeftMargin="10" TopMargin="10">
    <TfrxReportTitle Name="Title" Height="30" Top="0" Width="1200">
      <TfrxMemoView Name="Heading" Left="0" Top="0" Width="700" Height="20" Font.Name="TH SarabunPSK" Font.Height="-16" Text="สรุป [DateSalary] [YearSalary]"/>
    </TfrxReportTitle>
    <TfrxMasterData Name="Rows" Height="20" Top="40" Width="1200" DataSet="frxDBDataset4" DataSetName="frxDBDataset4">
      <TfrxMemoView Name="Name" Left="0" Top="0" Width="300" Height="20" Font.Name="TH SarabunPSK" Font.Height="-16" Text="[frxDBDataset4.&#34;name&#34;] [frxDBDataset4.&#34;lname&#34;]"/>
      <TfrxMemoView Name="Money" Left="300" Top="0" Width="200" Height="20" Font.Name="TH SarabunPSK" Font.Height="-16" DisplayFormat.FormatStr="%2.2n" DisplayFormat.Kind="fkNumeric" Text="[frxDBDataset4.&#34;money&#34;]"/>
    </TfrxMasterData>
  </TfrxReportPage>
</TfrxReport>)";

// pdftotext breaks Thai words with blanks where its glyph runs end: compare without any.
std::string squeezed(std::string text) {
    std::erase_if(text, [](char c) { return c == ' ' || c == '\n' || c == '\f'; });
    return text;
}

bool shows(const std::string& text, const std::string& part) {
    return squeezed(text).find(squeezed(part)) != std::string::npos;
}

class DocumentRuns : public test::DocumentsFixture {
  protected:
    void SetUp() override {
        DocumentsFixture::SetUp();
        if (IsSkipped()) return;
        server.writeDataFile("report/Slip2023.fr3", kPayslip);
        server.writeDataFile("report/rpttotalsalary01.fr3", kSummary);
    }

    static json payslipBody(json order = {"100002", "100001"}, const char* picker = "202401") {
        return {{"order", std::move(order)},
                {"code", "100001"},
                {"montid", "202401"},
                {"picker", picker}};
    }

    // The PDF behind a run's answer, as the session reads it, written to a file of the test's.
    std::filesystem::path fetched(test::Visit& visit, const json& answer) {
        EXPECT_TRUE(answer.contains("url")) << answer.dump();
        auto pdf = visit.get(answer.value("url", ""));
        EXPECT_TRUE(pdf && pdf->status == 200);
        const auto file = scratch.path() / ("run" + std::to_string(++runs) + ".pdf");
        std::ofstream(file, std::ios::binary) << (pdf ? pdf->body : "");
        return file;
    }

    // The files below the sessions' cache folders.
    std::vector<std::string> cachedFiles() {
        std::vector<std::string> files;
        const auto root = server.module().tempFolder() / "sessions";
        if (!std::filesystem::exists(root)) return files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
            if (entry.is_regular_file()) files.push_back(entry.path().filename().string());
        return files;
    }

    std::string logText() {
        std::stringstream text;
        for (const auto& file : std::filesystem::directory_iterator(server.module().logFolder()))
            text << std::ifstream(file.path()).rdbuf();
        return text.str();
    }

    test::TempFolder scratch;
    int runs = 0;
};

TEST_P(DocumentRuns, PayslipShowsTheSelectedEmployeeWithTheSearchedMonthsAmounts) {
    auto visit = loggedIn("user1");
    // The picker moved to February without a new search: February's name, January's amounts.
    auto answer =
        visit.postJson("/api/documents/payslip", payslipBody({"100002", "100001"}, "202402"));
    const std::string text = test::pdfText(fetched(visit, answer));
    for (const char* shown : {"นายสมชาย ใจดี", "กุมภาพันธ์ 2567 ผู้ใช้กลุ่มหนึ่ง !", "เงินเดือน", "25,000.00",
                              "ค่าครองชีพ", "1,500.25"})
        EXPECT_TRUE(shows(text, shown)) << shown << " in\n" << text;
    // Not the other listed employee, nor February's amount, nor a deduction.
    for (const char* hidden : {"Anna", "18,000.00", "26,000.00", "750.50"})
        EXPECT_FALSE(shows(text, hidden)) << hidden << " in\n" << text;
    EXPECT_EQ(test::pdfInfo(scratch.path() / "run1.pdf").pages, 1);

    // The Buddhist picker names the same month and year.
    auto buddhist = visit.postJson("/api/documents/payslip", payslipBody({"100001"}, "256702"));
    EXPECT_TRUE(shows(test::pdfText(fetched(visit, buddhist)), "กุมภาพันธ์ 2567"));
}

TEST_P(DocumentRuns, EveryRunIsANewFileOfTheSessionServedInlineAndNeverStored) {
    auto visit = loggedIn("user1");
    auto first = visit.postJson("/api/documents/payslip", payslipBody());
    auto second = visit.postJson("/api/documents/payslip", payslipBody());
    ASSERT_TRUE(first.contains("url") && second.contains("url")) << first << second;
    EXPECT_NE(first["url"], second["url"]);
    EXPECT_EQ(cachedFiles().size(), 2u);
    for (const auto& answer : {first, second}) {
        const std::string url = answer["url"];
        ASSERT_EQ(url.rfind("/api/documents/pdf/", 0), 0u) << url;
        EXPECT_TRUE(documents::isPdfName(url.substr(url.rfind('/') + 1))) << url;
        auto pdf = visit.get(url);
        ASSERT_TRUE(pdf);
        EXPECT_EQ(pdf->status, 200);
        EXPECT_EQ(pdf->get_header_value("Content-Type"), "application/pdf");
        EXPECT_NE(pdf->get_header_value("Cache-Control").find("no-store"), std::string::npos);
        EXPECT_EQ(pdf->get_header_value("Content-Disposition").rfind("inline", 0), 0u);
        EXPECT_EQ(pdf->body.rfind("%PDF-", 0), 0u);
    }

    // The session's end takes its files with it, once the last call's thread lets go of it.
    visit.post("/api/session/end");
    for (int wait = 0; wait < 100 && !cachedFiles().empty(); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(cachedFiles().empty());
}

// A clerk printing all day keeps only the latest documents: the temp folder stays bounded.
TEST_P(DocumentRuns, ASessionKeepsOnlyItsLatestDocuments) {
    auto visit = loggedIn("user1");
    std::vector<std::string> urls;
    for (int i = 0; i < 13; ++i)
        urls.push_back(visit.postJson("/api/documents/payslip", payslipBody())["url"]);
    EXPECT_EQ(cachedFiles().size(), 10u);
    for (size_t i = 0; i < urls.size(); ++i)
        EXPECT_EQ(visit.get(urls[i])->status, i < 3 ? 403 : 200) << i;
}

TEST_P(DocumentRuns, ThePdfCallServesOnlyTheCallingSessionsFiles) {
    auto owner = loggedIn("user1");
    const std::string url = owner.postJson("/api/documents/payslip", payslipBody())["url"];
    const std::string name = url.substr(url.rfind('/') + 1);

    auto sameUser = loggedIn("user1");
    auto otherGroup = loggedIn("user2");
    for (auto* visit : {&sameUser, &otherGroup}) {
        auto answer = visit->get(url);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 403);
    }
    // Names in any other shape; a name in the query is never read.
    const std::pair<std::string, int> bad[] = {
        {name.substr(1), 400},
        {name + "x", 400},
        {"x" + name.substr(1), 400},
        {name.substr(0, 32) + ".PDF", 400},
        {"", 400},
        {"?name=" + name, 400},
        {"../" + name, 400},
        {"%2e%2e%2f" + name, 400},
        {"a/" + name, 404},
    };
    for (const auto& [path, status] : bad) {
        auto answer = owner.get("/api/documents/pdf/" + path);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, status) << path;
    }
    auto unknown = owner.get("/api/documents/pdf/0123456789abcdef0123456789abcdef.pdf");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->status, 403);
    EXPECT_EQ(owner.get(url)->status, 200);  // the owner still reads it
}

TEST_P(DocumentRuns, AllPayslipsDrawOnePagePerListedEmployeeInTheListsOrder) {
    auto visit = loggedIn("user1");
    auto answer = visit.postJson("/api/documents/payslips",
                                 {{"order", {"100004", "100001", nullptr, "200001", "100002"}},
                                  {"montid", "202401"},
                                  {"picker", "202401"}});
    const auto file = fetched(visit, answer);
    EXPECT_EQ(test::pdfInfo(file).pages, 4);  // 200001 is of another group
    const std::string text = squeezed(test::pdfText(file));
    const auto at = [&](const char* name) { return text.find(squeezed(name)); };
    EXPECT_LT(at("ANNA Upper"), at("นายสมชาย ใจดี"));
    EXPECT_LT(at("นายสมชาย ใจดี"), at("ยังไม่มีรหัส"));
    EXPECT_LT(at("ยังไม่มีรหัส"), at("Anna O'Brien"));
    EXPECT_NE(at("18,000.00"), std::string::npos);
    EXPECT_EQ(at("กลุ่มสอง"), std::string::npos);
}

TEST_P(DocumentRuns, SummaryPrintsTheGroupsMonth) {
    auto visit = loggedIn("user1");
    auto answer = visit.postJson("/api/documents/summary", {{"picker", "256701"}});
    const auto file = fetched(visit, answer);
    const std::string text = test::pdfText(file);
    for (const char* shown : {"สรุป มกราคม 2567", "นายสมชาย ใจดี เงินเดือน", "25,000.00",
                              "Anna O'Brien เงินเดือน", "18,000.00"})
        EXPECT_TRUE(shows(text, shown)) << shown << " in\n" << text;
    EXPECT_FALSE(shows(text, "31,000.00"));  // group 02's
    const auto info = test::pdfInfo(file);
    ASSERT_FALSE(info.sizes.empty());
    EXPECT_NEAR(info.sizes[0].width, 340 * 72 / 25.4, 1);
    EXPECT_NEAR(info.sizes[0].height, 216 * 72 / 25.4, 1);
}

TEST_P(DocumentRuns, MissingAndBrokenTemplatesAreRefusedWithTheirBoxes) {
    auto visit = loggedIn("user1");
    const Boxes missing = {{"information", "ไม่พบไฟล์รายงานกรุณาตรวจสอบ"}};
    const Boxes broken = {{"error", "ไม่สามารถสร้างรายงานได้"}};
    const auto refused = [&](const char* path, const json& body, const Boxes& boxes) {
        auto answer = visit.postJson(path, body);
        EXPECT_EQ(answer.value("failed", false), true) << path << answer;
        EXPECT_EQ(test::boxesIn(answer), boxes) << path << answer;
        EXPECT_FALSE(answer.contains("url"));
    };
    std::filesystem::remove(server.module().dataFile("report/Slip2023.fr3"));
    std::filesystem::remove(server.module().dataFile("report/rpttotalsalary01.fr3"));
    refused("/api/documents/payslip", payslipBody(), missing);
    refused("/api/documents/payslips", payslipBody(), missing);
    refused("/api/documents/summary", {{"picker", "202401"}}, missing);

    server.writeDataFile("report/Slip2023.fr3", "not a report");
    server.writeDataFile("report/rpttotalsalary01.fr3", "<TfrxReport><Broken");
    refused("/api/documents/payslip", payslipBody(), broken);
    refused("/api/documents/summary", {{"picker", "202401"}}, broken);
    EXPECT_NE(logText().find("Report: Slip2023.fr3: "), std::string::npos) << logText();
    EXPECT_NE(logText().find("Report: rpttotalsalary01.fr3: "), std::string::npos);
    EXPECT_TRUE(cachedFiles().empty());
}

TEST_P(DocumentRuns, AGroupThatIsNoPlainNameFindsNoTemplate) {
    // The group comes from the user's row: a path in it reaches no file outside the folder.
    server.writeDataFile("rpttotalsalary.fr3", kSummary);
    server.writeDataFile("report/rpttotalsalary.fr3", kSummary);
    for (const char* group : {"/../", "../01", "0 1"}) {
        database.connection().execute("UPDATE musr SET groupdata = :grp WHERE USRLOG = 'user1'",
                                      {{"grp", std::string(group)}});
        auto visit = loggedIn("user1");
        auto answer = visit.postJson("/api/documents/summary", {{"picker", "202401"}});
        EXPECT_EQ(test::boxesIn(answer), (Boxes{{"information", "ไม่พบไฟล์รายงานกรุณาตรวจสอบ"}}))
            << group << answer;
    }
}

TEST_P(DocumentRuns, ElementsTheEngineSkipsAreLoggedOncePerProcess) {
    // A kind of this test's own: the log's memory is the process's, not the test server's.
    const std::string kind = "TfrxGaugeView" + db::test::engineName({GetParam(), 0});
    std::string report = kPayslip;
    report.insert(report.find("    </TfrxReportTitle>"),
                  "      <" + kind + " Name=\"Gauge\" Width=\"10\" Height=\"10\"/>\n");
    server.writeDataFile("report/Slip2023.fr3", report);
    auto visit = loggedIn("user1");
    for (int run = 0; run < 2; ++run)
        EXPECT_TRUE(visit.postJson("/api/documents/payslip", payslipBody()).contains("url"));
    const std::string log = logText();
    const std::string line = "Report: skipped " + kind + "\n";
    const auto first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
}

TEST_P(DocumentRuns, MalformedFieldsAreRefused) {
    auto visit = loggedIn("user1");
    const std::pair<const char*, json> cases[] = {
        {"/api/documents/payslip", {{"order", {"100001"}}, {"montid", "202401"}}},  // no picker
        {"/api/documents/payslip", {{"order", "100001"}, {"picker", "202401"}}},
        {"/api/documents/payslip", {{"order", {1}}, {"picker", "202401"}}},
        {"/api/documents/payslip", {{"order", {"100001"}}, {"picker", "202413"}}},
        {"/api/documents/payslip", {{"order", {"100001"}}, {"code", 5}, {"picker", "202401"}}},
        {"/api/documents/payslips",
         {{"order", {"100001"}}, {"montid", "2024"}, {"picker", "202401"}}},
        {"/api/documents/summary", json::object()},
        {"/api/documents/summary", {{"picker", "24-01"}}},
    };
    for (const auto& [path, body] : cases) {
        auto answer = visit.post(path, body);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 400) << path << body;
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, DocumentRuns,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
