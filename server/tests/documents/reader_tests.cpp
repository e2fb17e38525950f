// Templates that cannot be used are refused with TemplateError, whatever is wrong with them.
#include <gtest/gtest.h>

#include <fstream>

#include "documents/fixtures.h"
#include "documents/report/model.h"
#include "support/temp_folder.h"

namespace {

using documents::Template;
using documents::TemplateError;

// Wraps the attributes and bands in a report with a single page. Both are pasted in as raw XML, so
// a case has to escape its own special characters.
std::string page(const std::string& attributes, const std::string& bands = "") {
    return "<TfrxReport><TfrxReportPage Name=\"P\" " + attributes + ">" + bands +
           "</TfrxReportPage></TfrxReport>";
}

std::string repeated(const std::string& part, size_t times) {
    std::string result;
    for (size_t i = 0; i < times; ++i) result += part;
    return result;
}

// Expects the one exception type for each case, so a standard exception that escaped from number
// or XML parsing would fail the test as well. The cases go from the file as a whole to the page,
// its bands and the objects in them.
TEST(TemplateReader, RefusesWhatItCannotUse) {
    struct Case {
        const char* what;
        std::string xml;
    };
    const std::string memo = "<TfrxMemoView Text=\"x\"/>";
    // Several cases sit right at a limit: 20001 objects, 101 pages, and margins of 50 + 50 that
    // leave nothing of a paper 100 wide. The nan case needs a check of its own, because a NaN
    // compares false with any bound. In the cross-table case &lt;cross is valid in the outer XML
    // and turns into an unclosed tag once unescaped, so the error appears when the inner text is
    // parsed.
    const std::vector<Case> cases = {
        {"empty", ""},
        {"not XML", "PK\x03\x04 a workbook"},
        {"broken XML", "<TfrxReport><TfrxReportPage>"},
        {"not a report", "<html><body/></html>"},
        {"no page", "<TfrxReport><TfrxDataPage/></TfrxReport>"},
        {"paper too large", page("PaperWidth=\"5000\"")},
        {"paper too small", page("PaperHeight=\"0\"")},
        {"paper not a number", page("PaperWidth=\"wide\"")},
        {"paper not finite", page("PaperWidth=\"nan\"")},
        {"margins cover the page", page("PaperWidth=\"100\" LeftMargin=\"50\" RightMargin=\"50\"")},
        {"negative margin", page("TopMargin=\"-1\"")},
        {"band too tall", page("", "<TfrxMasterData Height=\"1e9\"/>")},
        {"band of negative height", page("", "<TfrxPageHeader Height=\"-5\"/>")},
        {"object far away", page("",
                                 "<TfrxReportTitle Height=\"10\"><TfrxMemoView "
                                 "Left=\"1e12\"/></TfrxReportTitle>")},
        {"absurd font", page("",
                             "<TfrxReportTitle Height=\"10\"><TfrxMemoView "
                             "Font.Height=\"-100000\"/></TfrxReportTitle>")},
        {"too many objects", page("", "<TfrxReportTitle Height=\"10\">" + repeated(memo, 20001) +
                                          "</TfrxReportTitle>")},
        {"nested too deeply", "<TfrxReport>" + repeated("<a>", 200) + repeated("</a>", 200) +
                                  "<TfrxReportPage/></TfrxReport>"},
        {"too many pages", "<TfrxReport>" + repeated("<TfrxReportPage/>", 101) + "</TfrxReport>"},
        {"larger than 8 MB",
         page("", "<TfrxReportTitle Height=\"10\"><TfrxMemoView Text=\"" +
                      std::string(8 * 1024 * 1024, 'x') + "\"/></TfrxReportTitle>")},
        {"cross-table memos broken",
         page("",
              "<TfrxMasterData Height=\"10\"><TfrxDBCrossView Memos=\"&lt;cross\"/>"
              "</TfrxMasterData>")},
    };
    for (const auto& c : cases) {
        EXPECT_THROW(Template::parse(c.xml), TemplateError) << c.what;
    }
}

TEST(TemplateReader, ReadsFilesAndRefusesMissingOnes) {
    EXPECT_THROW(Template::read("/nonexistent/report.fr3"), TemplateError);
    test::TempFolder folder;
    const auto file = folder.path() / "big.fr3";
    // One byte more than 8 MB. The stream is a temporary that is closed at the end of this
    // statement, so the file is complete before it is read.
    std::ofstream(file) << std::string(8 * 1024 * 1024 + 1, ' ');
    EXPECT_THROW(Template::read(file), TemplateError);
    // The counterpart to the refusals: a good template in the test folder must still load.
    EXPECT_NO_THROW(Template::read(test::testTemplate("list.fr3")));
}

// Bands are sorted by Top, and the links between them are indexes into the sorted list. Adding or
// moving a band in this sample therefore shifts the numbers expected below.
TEST(TemplateReader, KeepsTheDesignersGeometryAndLinksBands) {
    // Bands in the file in any order: the designer's positions order them.
    const auto report = Template::parse(
        page(R"(PaperWidth="210" PaperHeight="297" Orientation="poLandscape" LeftMargin="7")",
             R"(<TfrxFooter Name="F" Top="300" Height="20"/>
           <TfrxDetailData Name="D" Top="200" Height="20" DataSet="frxDBDataset2"/>
           <TfrxMasterData Name="M" Top="100" Height="20" DataSetName="frxDBDataset1"/>
           <TfrxHeader Name="H" Top="50" Height="20"/>
           <TfrxFooter Name="G" Top="400" Height="20"/>
           <TfrxPageHeader Name="PH" Top="0" Height="30" Visible="False"/>)"));
    const auto& p = report.model().pages.at(0);
    EXPECT_DOUBLE_EQ(p.paperWidth, 297);  // landscape: the longer side across
    EXPECT_DOUBLE_EQ(p.paperHeight, 210);
    EXPECT_DOUBLE_EQ(p.leftMargin, 7);
    std::vector<std::string> names;
    for (const auto& band : p.bands) names.push_back(band.name);
    // PH is absent because it is not visible, although its Top of 0 would put it first. The others
    // follow their Top values: 50, 100, 200, 300, 400.
    EXPECT_EQ(names, (std::vector<std::string>{"H", "M", "D", "F", "G"}));
    // Index 1 is M. D is a detail, so it is not listed as a master and is reached through the
    // details of M.
    ASSERT_EQ(p.masters, std::vector<int>{1});
    // M names its data set with DataSetName and D with DataSet; here the first spelling has to be
    // read.
    EXPECT_EQ(p.bands[1].dataSet, "frxDBDataset1");
    EXPECT_EQ(p.bands[1].header, 0);
    EXPECT_EQ(p.bands[1].details, std::vector<int>{2});
    // Footers are handed out from the top down: F at 300 goes to D, the closest data band above
    // it. G at 400 finds D already taken and goes on up to M.
    EXPECT_EQ(p.bands[2].footer, 3);  // the nearest data band above without one
    EXPECT_EQ(p.bands[1].footer, 4);
}

}  // namespace
