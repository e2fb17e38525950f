// The engine end to end: our own small templates drawn to PDF and read back with poppler.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <stdexcept>

#include "documents/fixtures.h"
#include "documents/pdf.h"
#include "documents/report/format.h"
#include "documents/report/layout.h"
#include "support/temp_folder.h"

namespace {

using documents::PdfWriter;
using documents::ReportData;
using documents::Template;
using test::hasText;

// Builds small data sets in memory, runs templates over them and checks the result at two levels:
// the finished PDF read back as text, fonts, images and page sizes, and the drawing primitives
// that layOut() returns before any PDF exists. people() supplies the plain list and departments()
// the master, detail, subreport and cross-table data; draw() takes either through PdfWriter. The
// report data is passed by mutable reference because a run moves each data set's current row,
// which some tests check afterwards. Expectations that walk the rows of people() must treat row 2
// apart, since its salary is zero.
ReportData people(int count) {
    ReportData data;
    auto& set = data.dataSets["frxDBDataset1"] = test::dataSet({"code", "name", "salary"}, {});
    for (int i = 1; i <= count; ++i) {
        // Money counts ten-thousandths, so 12345'6700 units are 12,345.67 and row 3 gets
        // 37,037.01. Row 2 gets zero to exercise HideZeros.
        set.rows.push_back({db::Value{int64_t{i}}, db::Value{"พนักงาน " + std::to_string(i)},
                            db::Value{db::Money::fromUnits(i == 2 ? 0 : int64_t{i} * 12345'6700)}});
    }
    // nullopt tells the engine that a variable is unknown, which differs from a known variable
    // with an empty value.
    data.variable = [](const std::string& name) -> std::optional<std::string> {
        if (name == "Organisation") return "อบจ.มาริสโก";
        return std::nullopt;
    };
    data.runTime = test::runTime();
    return data;
}

// written is the writer's own page count, kept beside the count poppler finds in the file so that
// a test can check both.
struct Drawn {
    test::PdfInfo info;
    std::vector<std::string> pages;
    std::string text;
    int written = 0;
};

// Adds the same report to one file as often as asked. finish() has to come before the reading, and
// everything is read into the result while the temporary folder is still there.
Drawn draw(const Template& report, ReportData& data, int times = 1) {
    test::TempFolder folder;
    const auto file = folder.path() / "report.pdf";
    PdfWriter writer(file);
    for (int i = 0; i < times; ++i) writer.add(report, data);
    writer.finish();
    return {test::pdfInfo(file), test::pdfPages(file), test::pdfText(file), writer.pages()};
}

TEST(Engine, DrawsAListWithHeadersFootersAndSums) {
    const auto report = Template::read(test::testTemplate("list.fr3"));
    EXPECT_TRUE(report.skippedElements().empty());
    auto data = people(3);
    const auto drawn = draw(report, data);
    EXPECT_EQ(drawn.written, 1);
    ASSERT_EQ(drawn.info.pages, 1);
    // Sizes are in points: 210 mm / 25.4 x 72 = 595.3 and 148 mm gives 419.5.
    EXPECT_NEAR(drawn.info.sizes.at(0).width, 595.3, 0.5);  // A5 landscape
    EXPECT_NEAR(drawn.info.sizes.at(0).height, 419.5, 0.5);
    // TH SarabunPSK is drawn with Laksaman, embedded as a subset.
    EXPECT_NE(drawn.info.fonts.find("Laksaman"), std::string::npos) << drawn.info.fonts;
    // The font listing answers yes or no per column, so a single no would mean a font that is not
    // embedded or not a subset.
    EXPECT_EQ(drawn.info.fonts.find(" no "), std::string::npos) << drawn.info.fonts;

    // The sum is 12,345.67 + 0 + 37,037.01 = 49,382.68, and 2569 is the Buddhist year of 2026.
    for (const char* expected :
         {"รายชื่อพนักงาน อบจ.มาริสโก", "หน้า 1 / 1 วันที่ 14/12/2569", "ลำดับ", "เงินเดือน",
          "1 พนักงาน 1 12,345.67", "3 พนักงาน 3 37,037.01", "รวมสุทธิ 49,382.68", "พิมพ์เวลา 09:30:05"}) {
        EXPECT_TRUE(hasText(drawn.text, expected)) << expected << "\n" << drawn.text;
    }
    // Unknown variables and fields print nothing; a zero salary with HideZeros prints blank.
    EXPECT_NE(drawn.text.find("ไม่มี จบ"), std::string::npos) << drawn.text;
    EXPECT_FALSE(hasText(drawn.text, "2 พนักงาน 2 0.00")) << drawn.text;
    // The walk leaves the data set on its last row, index 2 of three.
    EXPECT_EQ(data.dataSets["frxDBDataset1"].current, 2u);
}

TEST(Engine, ASumBeyondTheRangePrintsNothingRatherThanWrapping) {
    const auto report = Template::read(test::testTemplate("list.fr3"));
    auto data = people(2);
    auto& rows = data.dataSets["frxDBDataset1"].rows;
    // The largest amount is 922,337,203,685,477.5807; the single unit in the next row takes the
    // sum past int64_t.
    rows[0][2] = db::Money::fromUnits(std::numeric_limits<int64_t>::max());
    rows[1][2] = db::Money::fromUnits(1);
    const auto drawn = draw(report, data);
    // The row prints (clipped to its memo); the total, which would wrap to the most negative
    // amount, prints nothing.
    EXPECT_TRUE(hasText(drawn.text, "1 พนักงาน 1 922,337")) << drawn.text;
    EXPECT_FALSE(hasText(drawn.text, "-922,337")) << drawn.text;
    // With the total blank, the label is followed directly by the next text of the footer.
    EXPECT_TRUE(hasText(drawn.text, "รวมสุทธิ จำนวน")) << drawn.text;
}

TEST(Engine, BreaksPagesRepeatingHeadersAndNumberingThem) {
    const auto report = Template::read(test::testTemplate("list.fr3"));
    auto data = people(40);
    const auto drawn = draw(report, data);
    ASSERT_EQ(drawn.info.pages, 3);
    ASSERT_EQ(drawn.pages.size(), 3u);
    // Pages count from 1 as printed, the vector from 0. The title belongs to page 1 alone and the
    // grand total to the last page, so both are also checked for absence elsewhere.
    for (int page = 1; page <= 3; ++page) {
        const std::string& text = drawn.pages[page - 1];
        EXPECT_TRUE(hasText(text, "หน้า " + std::to_string(page) + " / 3")) << text;
        EXPECT_TRUE(hasText(text, "ลำดับชื่อเงินเดือน")) << "column header on every page\n" << text;
        EXPECT_TRUE(hasText(text, "พิมพ์เวลา")) << "page footer on every page\n" << text;
        EXPECT_EQ(hasText(text, "รายชื่อพนักงาน"), page == 1) << "the title only once\n" << text;
        EXPECT_EQ(hasText(text, "รวมสุทธิ"), page == 3) << text;
    }
    // Row numbers run on across pages; the sum covers every row.
    EXPECT_TRUE(hasText(drawn.pages[2], "40 พนักงาน 40 493,826.80"));
    // 1 to 40 add up to 820, less the 2 of the zero row: 818 x 12,345.67 = 10,098,758.06.
    EXPECT_TRUE(hasText(drawn.pages[2], "รวมสุทธิ 10,098,758.06")) << drawn.pages[2];
    // A SUM in the page footer totals the rows printed on its own page, and the pages' totals
    // make the grand total.
    int64_t pagesTotal = 0;
    // Which rows land on which page is not fixed here: each page's total is rebuilt from the rows
    // found in its text and then compared with the total printed in its footer.
    for (const std::string& text : drawn.pages) {
        int64_t pageTotal = 0;
        for (int i = 1; i <= 40; ++i) {
            if (i == 2) continue;  // its zero prints blank
            // Satang are hundredths, so the factor 100 below turns them into Money's
            // ten-thousandths.
            const int64_t satang = int64_t{i} * 12345'67;
            const std::string row =
                std::to_string(i) + " พนักงาน " + std::to_string(i) + " " +
                documents::report::formatAmount(db::Money::fromUnits(satang * 100), "%2.2n");
            // The searched text includes the amount because number and name alone would find row 1
            // inside row 11 as well.
            if (hasText(text, row)) pageTotal += satang;
        }
        // Without this check a page where no row was recognised would be compared with a total of
        // zero.
        EXPECT_GT(pageTotal, 0);
        pagesTotal += pageTotal;
        const std::string printed =
            documents::report::formatAmount(db::Money::fromUnits(pageTotal * 100), "%2.2n");
        EXPECT_TRUE(hasText(text, "รวมหน้านี้ " + printed)) << printed << "\n" << text;
    }
    // A row that is missing or printed on two pages would change this sum, so it also shows that
    // the page breaks neither lose nor repeat rows.
    EXPECT_EQ(pagesTotal, 10'098'758'06);
}

TEST(Engine, NumbersPagesPerReportWhenReportsShareAFile) {
    const auto report = Template::read(test::testTemplate("list.fr3"));
    auto data = people(20);
    // 20 rows take two pages, so three copies make six: index 2 is the first page of the second
    // copy and index 5 the last page of the third. Both the page number and the page count start
    // afresh for each copy.
    const auto drawn = draw(report, data, 3);
    ASSERT_EQ(drawn.info.pages, 6);
    EXPECT_EQ(drawn.written, 6);
    EXPECT_TRUE(hasText(drawn.pages[2], "หน้า 1 / 2"));
    EXPECT_TRUE(hasText(drawn.pages[5], "หน้า 2 / 2"));
}

// Runs laid out on another thread while those before are drawn: the file is the one made run
// by run, each run drawn and heard of in its order, and a run that cannot be prepared stops
// the rest.
TEST(Engine, RunsAddedEachAreTheRunsAddedOneByOne) {
    const auto report = Template::read(test::testTemplate("list.fr3"));
    const ReportData data = people(1);
    const size_t runs = 37;  // more than one batch, and not whole batches
    auto prepare = [](size_t run, ReportData& copy) {
        copy.dataSets["frxDBDataset1"] =
            people(static_cast<int>(run % 3) + 1).dataSets.at("frxDBDataset1");
        copy.dataSets["frxDBDataset1"].rows[0][1] = db::Value{"ผู้ที่ " + std::to_string(run)};
    };
    test::TempFolder folder;
    PdfWriter each(folder.path() / "each.pdf");
    std::vector<size_t> heard;
    each.addEach(report, data, runs, prepare, [&](size_t run) { heard.push_back(run); });
    each.finish();
    PdfWriter oneByOne(folder.path() / "one.pdf");
    for (size_t run = 0; run < runs; ++run) {
        ReportData copy = data;
        prepare(run, copy);
        oneByOne.add(report, copy);
    }
    oneByOne.finish();

    EXPECT_EQ(each.pages(), oneByOne.pages());
    EXPECT_EQ(test::pdfText(folder.path() / "each.pdf"), test::pdfText(folder.path() / "one.pdf"));
    EXPECT_TRUE(hasText(test::pdfText(folder.path() / "each.pdf"), "ผู้ที่ 36"));
    std::vector<size_t> order(runs);
    std::iota(order.begin(), order.end(), 0);
    EXPECT_EQ(heard, order);

    PdfWriter failing(folder.path() / "failing.pdf");
    heard.clear();
    EXPECT_THROW(failing.addEach(
                     report, data, runs,
                     [&](size_t run, ReportData& copy) {
                         if (run == 20) throw std::runtime_error("no such row");
                         prepare(run, copy);
                     },
                     [&](size_t run) { heard.push_back(run); }),
                 std::runtime_error);
    EXPECT_EQ(heard.size(), 16u);  // the first batch, drawn before the second failed
}

ReportData departments() {
    ReportData data;
    data.dataSets["frxDBDataset1"] =
        test::dataSet({"deptid", "dept", "budget", "started"},
                      {{db::Value{int64_t{1}}, db::Value{"กองคลัง"}, test::money("1000"),
                        db::Value{db::DateTime{2020, 10, 1}}},
                       {db::Value{int64_t{2}}, db::Value{"สำนักปลัด"}, test::money("250.5"),
                        db::Value{db::DateTime{2020, 10, 1}}}});
    // The set starts on its second row, yet the report must still print the first department, so
    // the engine has to rewind it.
    data.dataSets["frxDBDataset1"].current = 1;
    // Department 2's row stands between those of department 1, so the detail has to select by the
    // linked value and cannot take a consecutive run. The null amount of the last row prints blank
    // and adds nothing: 100.25 + 300.5 = 400.75.
    auto& people = data.dataSets["frxDBDataset2"] =
        test::dataSet({"deptid", "name", "money"},
                      {{db::Value{int64_t{1}}, db::Value{"สมชาย"}, test::money("100.25")},
                       {db::Value{int64_t{2}}, db::Value{"สมศรี"}, test::money("200")},
                       {db::Value{int64_t{1}}, db::Value{"สมหมาย"}, test::money("300.5")},
                       {db::Value{int64_t{1}}, db::Value{"สมปอง"}, db::Value{}}});
    // The detail shows the rows whose deptid equals that of the master's current row.
    people.master = "frxDBDataset1";
    people.linkField = "deptid";
    // The repeated name is split by another row, so the cross-table must gather equal names
    // wherever they occur: 10 + 20 = 30, and 1,030 with the 1,000 between them.
    data.dataSets["frxDBDataset3"] =
        test::dataSet({"lname", "money"}, {{db::Value{"ค่าเช่าบ้าน"}, test::money("10")},
                                           {db::Value{"เงินเดือน"}, test::money("1000")},
                                           {db::Value{"ค่าเช่าบ้าน"}, test::money("20")}});
    data.dataSets["frxDBDataset4"] =
        test::dataSet({"note"}, {{db::Value{"ข้อหนึ่ง"}}, {db::Value{"ข้อสอง"}}});
    data.variable = [](const std::string& name) -> std::optional<std::string> {
        if (name == "MonthName") return "ธันวาคม";
        return std::nullopt;
    };
    data.runTime = test::runTime();
    return data;
}

TEST(Engine, DrawsEveryElementOfTheSubset) {
    const auto report = Template::read(test::testTemplate("features.fr3"));
    // What the engine leaves out is named once each; script and file links are not elements.
    auto skipped = report.skippedElements();
    // Sorted because the check is about which elements are named, not the order in which they are
    // met.
    std::sort(skipped.begin(), skipped.end());
    EXPECT_EQ(skipped,
              (std::vector<std::string>{"TfrxBarCodeView", "TfrxDialogPage", "TfrxRichView"}));

    auto data = departments();
    const auto drawn = draw(report, data);
    // Page2 prints only inside the subreport; Page3 is a page of its own, in landscape.
    ASSERT_EQ(drawn.info.pages, 2) << drawn.text;
    // The first page is 210 mm wide; the second is 297 x 210 mm, an A4 sheet turned on its side.
    EXPECT_NEAR(drawn.info.sizes.at(0).width, 595.3, 0.5);
    EXPECT_NEAR(drawn.info.sizes.at(1).width, 841.9, 0.5);
    EXPECT_NEAR(drawn.info.sizes.at(1).height, 595.3, 0.5);
    EXPECT_TRUE(hasText(drawn.pages[1], "หน้าแนวนอน 2/2")) << drawn.pages[1];

    const std::string& text = drawn.pages[0];
    // The detail's line numbers start again at 1 under each department. The master footer adds
    // 400.75 + 200.00 = 600.75 over both details, and 1000 + 250.5 = 1,250.50 from the master's
    // own rows.
    for (const char* expected :
         {"ตัวเอียงหนา ธันวาคม",                              // exact variable names only
          "พิมพ์ 2569-12-14 เริ่มงาน 2563-10-01",              // date formats, Buddhist era
          "[ไม่ใช่นิพจน์]",                                    // expressions switched off
          "หัวตารางแผนก",                                   // data header
          "แผนก 1. กองคลัง",                                // master with its Line#
          "1 สมชาย 100.25", "2 สมหมาย 300.50", "3 สมปอง",  // detail rows of the master
          "รวมแผนก 400.75",                                // detail footer: the group's sum
          "แผนก 2. สำนักปลัด", "1 สมศรี 200.00", "รวมแผนก 200.00",
          "รวมทุกแผนก 600.75 จาก 1,250.50 งบ",  // master footer: sums over whole bands
          "หมายเหตุ ข้อหนึ่ง", "หมายเหตุ ข้อสอง",    // the subreport's rows
          "รายการ ยอด", "ค่าเช่าบ้าน 30.00", "เงินเดือน 1,000.00", "รวมสุทธิ 1,030.00"}) {
        EXPECT_TRUE(hasText(text, expected)) << expected << "\n" << text;
    }
    // Cross-table rows in the order of their first occurrence.
    EXPECT_LT(text.find("ค่าเช่าบ้าน"), text.find("เงินเดือน")) << text;
    // The detail of the first department holds only its own people.
    EXPECT_LT(text.find("รวมแผนก 400.75"), text.find("สมศรี")) << text;
    // The PNG and the JPEG (as it is) are embedded; the broken picture is left out.
    EXPECT_NE(drawn.info.images.find(" 8     8 "), std::string::npos) << drawn.info.images;
    EXPECT_NE(drawn.info.images.find(" jpeg "), std::string::npos) << drawn.info.images;
    // Four lines are the listing's two heading lines and one line for each of the two embedded
    // pictures, so a trace of the broken one would show up here.
    EXPECT_EQ(std::count(drawn.info.images.begin(), drawn.info.images.end(), '\n'), 4)
        << drawn.info.images;
    // The master ends on its last row, index 1 of two.
    EXPECT_EQ(data.dataSets["frxDBDataset1"].current, 1u);
}

TEST(Engine, LaysOutPrimitivesInPoints) {
    const auto report = Template::read(test::testTemplate("features.fr3"));
    auto data = departments();
    // The designer's pixels count 96 to the inch, so one is 0.75 pt: 440 px become 330 pt.
    const auto pages = documents::report::layOut(report, data);
    ASSERT_EQ(pages.size(), 2u);
    const auto& items = pages[0].items;
    // Finds the first text box that begins with the given words, as the items mix text boxes with
    // rectangles. The pointer leads into pages, which must stay alive and unchanged while it is
    // used; null means that no box matched.
    auto text = [&](const std::string& start) -> const documents::report::TextBox* {
        for (const auto& item : items) {
            const auto* box = std::get_if<documents::report::TextBox>(&item);
            if (box && box->text.starts_with(start)) return box;
        }
        return nullptr;
    };
    const auto* filled = text("ตัวเอียงหนา");
    ASSERT_NE(filled, nullptr);
    // The layout already settles the font family: Tahoma keeps its name, while a TH Sarabun face
    // further down has become Laksaman.
    EXPECT_EQ(filled->family, "Tahoma");
    EXPECT_TRUE(filled->bold && filled->italic);
    EXPECT_EQ(filled->color, 0x000080u);  // the designer's colours are BGR
    EXPECT_EQ(filled->hAlign, documents::report::TextBox::HAlign::Justify);
    EXPECT_NEAR(filled->sizePt, 12, 0.01);
    // 10 mm margin + 440 px (330 pt) + the 2 px gap.
    EXPECT_NEAR(filled->x, 28.35 + 330 + 1.5, 0.05);
    const auto* printed = text("พิมพ์");
    ASSERT_NE(printed, nullptr);
    EXPECT_EQ(printed->family, "Laksaman");  // from "TH Sarabun New"
    const auto* sized = text("ท้าย");
    ASSERT_NE(sized, nullptr);
    EXPECT_NEAR(sized->sizePt, 14, 0.01);  // Font.Size rather than Font.Height
    EXPECT_EQ(sized->color, 0u);           // a system colour prints black
    EXPECT_EQ(sized->vAlign, documents::report::TextBox::VAlign::Bottom);
    EXPECT_EQ(sized->hAlign, documents::report::TextBox::HAlign::Right);
    // A rectangle may also be an outline without a fill, so only those marked as filled are
    // counted.
    const auto fills = std::count_if(items.begin(), items.end(), [](const auto& item) {
        const auto* rect = std::get_if<documents::report::Rect>(&item);
        return rect && rect->filled;
    });
    EXPECT_EQ(fills, 2);  // the yellow box and the memo's background
}

TEST(Engine, ABandTallerThanThePagePrintsOncePerPageAndTheWalkEnds) {
    // The paper leaves 90 mm between the margins, about 340 px, and the band is 1000 px high, so
    // it never fits. The detail reads the master's own data set: walking it must not upset the
    // master's place, or the three rows would not give exactly three pages.
    const std::string xml = R"(<TfrxReport><TfrxReportPage Name="P" PaperWidth="100"
        PaperHeight="100" LeftMargin="5" RightMargin="5" TopMargin="5" BottomMargin="5">
        <TfrxMasterData Name="Rows" Height="1000" DataSet="frxDBDataset1">
          <TfrxMemoView Height="20" Width="100" Text="[frxDBDataset1.&#34;name&#34;]"/>
        </TfrxMasterData>
        <TfrxDetailData Name="Empty" Height="0" DataSet="frxDBDataset1"/>
        </TfrxReportPage></TfrxReport>)";
    auto data = people(3);
    EXPECT_EQ(documents::report::layOut(Template::parse(xml), data).size(), 3u);

    // A report cannot grow without end.
    const auto withoutDetail = Template::parse(xml.substr(0, xml.find("<TfrxDetailData")) +
                                               "</TfrxReportPage></TfrxReport>");
    // Each row fills a page, so this needs exactly one page more than the limit.
    auto many = people(documents::report::kMaxPages + 1);
    EXPECT_THROW(documents::report::layOut(withoutDetail, many), std::runtime_error);
}

TEST(Engine, TextThatIsNotUtf8StillDraws) {
    const auto report = Template::read(test::testTemplate("list.fr3"));
    auto data = people(2);
    // The length is given because the text holds a zero byte: 1 + 1 + 1 + 3 + 1 + 3 = 10 bytes.
    // 0xff can never occur in UTF-8, and 0xc3 needs a continuation byte that the bracket is not.
    // Each of them prints as one U+FFFD, the bracket survives and the zero byte vanishes.
    data.dataSets["frxDBDataset1"].rows[0][1] = db::Value{std::string("\xff\xc3(ก\0ข", 10)};
    const auto drawn = draw(report, data);
    EXPECT_EQ(drawn.info.pages, 1);
    EXPECT_TRUE(hasText(drawn.text, "\uFFFD\uFFFD(กข")) << drawn.text;
    EXPECT_TRUE(hasText(drawn.text, "พนักงาน 2")) << drawn.text;
}

TEST(Engine, AnUnwritableFileFailsAtFinish) {
    const auto report = Template::read(test::testTemplate("list.fr3"));
    auto data = people(1);
    // Neither the constructor nor add() reports the folder that does not exist; the error surfaces
    // in finish(), so a caller cannot count on the file before that returns.
    PdfWriter writer("/nonexistent-folder/report.pdf");
    writer.add(report, data);
    EXPECT_THROW(writer.finish(), std::runtime_error);
}

}  // namespace

namespace {

TEST(Engine, SubreportsInsideDataBandsCannotMultiplyWithoutEnd) {
    // Each page's rows hold a subreport of the next page: 200 x 200 x 200 bands.
    auto level = [](const std::string& name, const std::string& next) {
        // An empty next ends the chain: that page's band holds no subreport.
        return "<TfrxReportPage Name=\"" + name + "\"><TfrxMasterData Name=\"" + name +
               "Rows\" Height=\"1\" DataSet=\"frxDBDataset1\">" +
               (next.empty() ? "" : "<TfrxSubreport Page=\"" + next + "\"/>") +
               "</TfrxMasterData></TfrxReportPage>";
    };
    // B and C are named by subreports and print only inside them, so A is the one page that stands
    // on its own.
    const auto report = Template::parse("<TfrxReport>" + level("A", "B") + level("B", "C") +
                                        level("C", "") + "</TfrxReport>");
    // All three levels walk the same 200 rows: 200 + 40,000 + 8,000,000 bands, which must end in
    // an exception instead of a very long run.
    auto data = people(200);
    EXPECT_THROW(documents::report::layOut(report, data), std::runtime_error);
    // Three rows make 3 + 9 + 27 = 39 bands of one pixel each, which fit on a single page.
    auto few = people(3);
    EXPECT_EQ(documents::report::layOut(report, few).size(), 1u);
}

}  // namespace
