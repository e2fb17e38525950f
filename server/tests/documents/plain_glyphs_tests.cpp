// Figures drawn from glyphs placed one after another look and read back as the same figures
// shaped by pango: the same words at the same places, hardly a pixel apart.
#include <gtest/gtest.h>

#include "documents/fixtures.h"
#include "documents/rendered.h"
#include "documents/report/layout.h"
#include "support/temp_folder.h"

namespace {

using namespace documents::report;
using test::Word;

// Every kind of box a figure is drawn in, and texts the placing leaves to pango.
LaidOutPage figuresPage() {
    // Three vertical and four horizontal alignments in two weights make 24 boxes, four to a row,
    // and five special boxes follow below them.
    LaidOutPage page;
    const char* texts[] = {"1,234,567.89", "-50.00", "(12.00)", "0.50",         "14/12/2569",
                           "100%",         "+7",     "3 : 4",   "99,999,999.99"};
    const TextBox::HAlign across[] = {TextBox::HAlign::Left, TextBox::HAlign::Center,
                                      TextBox::HAlign::Right, TextBox::HAlign::Justify};
    const TextBox::VAlign down[] = {TextBox::VAlign::Top, TextBox::VAlign::Center,
                                    TextBox::VAlign::Bottom};
    double y = 20;
    int n = 0;
    for (const auto v : down) {
        for (const auto h : across) {
            for (const bool bold : {false, true}) {
                TextBox box;
                // Columns start at 20, 160, 300 and 440, which leaves 20 points between boxes 120
                // wide.
                box.x = 20 + (n % 4) * 140;
                box.y = y;
                box.width = 120;
                box.height = 24;
                // Nine texts go round the 24 boxes. The weight alternates with n and nine is odd,
                // so a text that comes round again has the other weight: text 0 is regular at n =
                // 0 and bold at n = 9.
                box.text = texts[n % std::size(texts)];
                box.family = "TH SarabunPSK";
                box.sizePt = 14;
                box.bold = bold;
                box.hAlign = h;
                box.vAlign = v;
                box.wordWrap = false;
                page.items.emplace_back(box);
                page.items.emplace_back(Rect{box.x, box.y, box.width, box.height, false, 0, 0.5});
                // Moves down after four boxes. Six full rows leave y at 20 + 6 * 30 = 200, where
                // the special boxes begin.
                if (++n % 4 == 0) y += 30;
            }
        }
    }
    // Drawn smaller to fit; left to pango: too long even when small, underlined, wrapped, and
    // Thai.
    TextBox narrow;
    narrow.x = 20, narrow.y = y + 20, narrow.width = 30, narrow.height = 20;
    narrow.text = "1,234,567.89", narrow.family = "TH SarabunPSK", narrow.sizePt = 14;
    narrow.wordWrap = false;
    // The boxes below are copies of one another, so the order counts: wrapped is made from
    // underlined and has to switch the underline off again to test wrapping by itself.
    TextBox shrunk = narrow;
    shrunk.y += 40, shrunk.width = 55;
    TextBox underlined = narrow;
    underlined.x = 80, underlined.width = 100, underlined.underline = true;
    TextBox wrapped = underlined;
    wrapped.x = 200, wrapped.underline = false, wrapped.wordWrap = true;
    TextBox thai = narrow;
    thai.x = 320, thai.width = 200, thai.text = "รวม 1,000.00 บาท";
    for (const auto& box : {narrow, shrunk, underlined, wrapped, thai})
        page.items.emplace_back(box);
    return page;
}

// Compares word by word in reading order, with half a point of play for positions and none for the
// text. The assertion on the count leaves just this helper, so a caller goes on to its pixel check
// after a mismatch.
void expectSameWords(const std::vector<Word>& placed, const std::vector<Word>& shaped) {
    ASSERT_EQ(placed.size(), shaped.size());
    for (size_t i = 0; i < placed.size(); ++i) {
        EXPECT_EQ(placed[i].text, shaped[i].text);
        EXPECT_NEAR(placed[i].xMin, shaped[i].xMin, 0.5) << placed[i].text;
        EXPECT_NEAR(placed[i].xMax, shaped[i].xMax, 0.5) << placed[i].text;
        EXPECT_NEAR(placed[i].yMin, shaped[i].yMin, 0.5) << placed[i].text;
        EXPECT_NEAR(placed[i].yMax, shaped[i].yMax, 0.5) << placed[i].text;
    }
}

// Draws one page twice, once by default and once with PlainTexts::Shaped, which sends the figures
// through pango as the reference. The words read back catch wrong text or places, and the pixels
// catch what text extraction does not see.
TEST(PlainGlyphs, FiguresPlacedReadAndLookAsShaped) {
    const LaidOutPage page = figuresPage();
    test::TempFolder folder;
    const auto placed = test::pdfWords(test::drawnPdf(page, folder.path(), "placed"));
    const auto shaped =
        test::pdfWords(test::drawnPdf(page, folder.path(), "shaped", PlainTexts::Shaped));
    // The page holds 24 + 5 = 29 boxes with at least one word in each; texts with blanks such as 3
    // : 4 may give more.
    ASSERT_GE(placed.size(), 29u);
    expectSameWords(placed, shaped);
    // Both drawings could break a figure up in the same way and still agree, so one long figure
    // must also read back as a single word.
    EXPECT_TRUE(std::any_of(placed.begin(), placed.end(),
                            [](const Word& w) { return w.text == "1,234,567.89"; }));

    const std::string a = test::rendered(page, folder.path(), "placed");
    const std::string b = test::rendered(page, folder.path(), "shaped", PlainTexts::Shaped);
    ASSERT_GT(a.size(), 100'000u);
    ASSERT_EQ(a.size(), b.size());
    // Fewer than one pixel in 5,000 may differ, which is under 200 in a million.
    EXPECT_LT(test::differingPixels(a, b), a.size() / 5000);
}

// Repeats the comparison on a shipped template, where figures stand among Thai names, headings and
// frames.
TEST(PlainGlyphs, TheSummaryLooksTheSame) {
    const auto report = documents::Template::read(test::shippedTemplate("rpttotalsalary.fr3"));
    documents::ReportData data;
    auto& rows = data.dataSets["frxDBDataset6"] = test::dataSet({"code", "name", "101"}, {});
    // Multiples of 1,234.5678 give the rows varied digits, up to 37,037.034 in row 30.
    for (int i = 1; i <= 30; ++i)
        rows.rows.push_back({db::Value{std::to_string(i)}, db::Value{"คนที่ " + std::to_string(i)},
                             db::Value{db::Money::fromUnits(int64_t{i} * 1234'5678)}});
    data.runTime = test::runTime();
    const auto pages = layOut(report, data);
    // The loop below reads pages 0 and 1, so the test must stop here if the layout gave fewer.
    ASSERT_GE(pages.size(), 2u);

    test::TempFolder folder;
    for (size_t i = 0; i < 2; ++i) {
        // The reference drawing adds an s to this name, which keeps the two outputs apart in the
        // shared folder.
        const std::string name = "page" + std::to_string(i);
        expectSameWords(test::pdfWords(test::drawnPdf(pages[i], folder.path(), name)),
                        test::pdfWords(test::drawnPdf(pages[i], folder.path(), name + "s",
                                                      PlainTexts::Shaped)));
        const std::string a = test::rendered(pages[i], folder.path(), name);
        const std::string b =
            test::rendered(pages[i], folder.path(), name + "s", PlainTexts::Shaped);
        // The pixel comparison needs two images of the same size, so a mismatch ends the test.
        ASSERT_EQ(a.size(), b.size());
        EXPECT_LT(test::differingPixels(a, b), a.size() / 5000) << "page " << i + 1;
    }
}

}  // namespace
