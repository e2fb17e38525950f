// Figures drawn from glyphs placed one after another look and read back as the same figures
// shaped by pango: the same words at the same places, hardly a pixel apart.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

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

// Words by where they stand: the order poppler reads them in follows how the texts were
// gathered into the file's text objects, which is not what is compared.
std::vector<Word> byPlace(std::vector<Word> words) {
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) {
        return std::tuple(a.page, std::lround(a.yMin), a.xMin) <
               std::tuple(b.page, std::lround(b.yMin), b.xMin);
    });
    return words;
}

void expectSameWords(const std::vector<Word>& placedWords, const std::vector<Word>& shapedWords) {
    const auto placed = byPlace(placedWords), shaped = byPlace(shapedWords);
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

// Texts gathered into runs of glyphs, by font and colour, against each drawn by pango on its
// own: Thai of several sizes and weights, wrapped, shrunk to fit, clipped, in a form drawn once
// for its band, and texts and lines that overlap in another colour, whose order must hold.
LaidOutPage runsPage() {
    LaidOutPage page;
    auto text = [](double x, double y, double width, const char* words, double size) {
        TextBox box;
        box.x = x, box.y = y, box.width = width, box.height = 22;
        box.text = words, box.family = "TH SarabunPSK", box.sizePt = size;
        box.wordWrap = false;
        return box;
    };
    const Fixed form{&page, 20, 20};
    const char* labels[] = {"ผู้มีหน้าที่หักภาษี ณ ที่จ่าย :-", "เลขประจำตัวผู้เสียภาษีอากร (13 หลัก)", "ที่อยู่",
                            "ลำดับที่", "(1) ภ.ง.ด.1ก"};
    for (int i = 0; i < 10; ++i) {
        TextBox label = text(20 + (i % 2) * 270, 20 + i * 26, i == 3 ? 60 : 250, labels[i % 5],
                             i % 3 == 0 ? 14 : 12);
        label.bold = i % 4 == 1;
        label.fixed = form;
        page.items.emplace_back(label);
        page.items.emplace_back(
            Rect{label.x - 2, label.y, label.width + 4, 24, false, 0, 0.5, 0, false, form});
    }
    TextBox wrapped = text(20, 300, 120, "ที่อยู่ 38/6 หมู่ 12 ตำบลหนองจะบก อำเภอเมืองมาริสโก", 13);
    wrapped.wordWrap = true, wrapped.height = 60;
    TextBox clipped = text(200, 300, 80, "นายณัฐวุฒิ ศรีประเสริฐ", 16);
    clipped.height = 8;
    page.items.emplace_back(wrapped);
    page.items.emplace_back(clipped);
    page.items.emplace_back(text(300, 300, 60, "หนึ่งล้านสามแสนแปดพันบาทถ้วน", 14));
    // In a band's form and on the page: black, white over it, black of the first's font over
    // that; a white line across a black figure.
    const Fixed band{&form, 20, 400};
    TextBox under = text(20, 400, 200, "ภาษีที่หัก และนำส่งไว้", 24);
    under.bold = true;
    TextBox over = text(26, 404, 200, "ภาษีที่หัก และนำส่งไว้", 24);
    over.color = 0xFFFFFF;
    TextBox again = under;
    again.x += 12, again.y += 8;
    for (auto box : {under, over, again}) {
        page.items.emplace_back(box);
        box.y += 40, box.fixed = band;
        page.items.emplace_back(box);
    }
    TextBox figure = text(300, 400, 120, "1,308,000.00", 18);
    page.items.emplace_back(figure);
    page.items.emplace_back(Line{300, 411, 420, 411, 3, 0xFFFFFF});
    page.items.emplace_back(text(300, 430, 120, "49,100.04", 18));
    return page;
}

TEST(PlainGlyphs, TextsInRunsLookAndReadAsPangoDrawsThem) {
    const LaidOutPage page = runsPage();
    test::TempFolder folder;
    const auto runs = test::pdfWords(test::drawnPdf(page, folder.path(), "runs"));
    const auto one = test::pdfWords(test::drawnPdf(page, folder.path(), "one", PlainTexts::Shaped));
    ASSERT_GE(runs.size(), 30u);
    expectSameWords(runs, one);

    const std::string a = test::rendered(page, folder.path(), "runs");
    const std::string b = test::rendered(page, folder.path(), "one", PlainTexts::Shaped);
    ASSERT_EQ(a.size(), b.size());
    // The same glyphs at the same places: hardly a pixel may differ (texts drawn out of their
    // order differ by over a hundred).
    EXPECT_LT(test::differingPixels(a, b), a.size() / 50000);
}

}  // namespace
