// Frame lines joined: the same page with far fewer strokes, and not a pixel that a reader sees
// otherwise.
#include <gtest/gtest.h>

#include <cmath>

#include "documents/fixtures.h"
#include "documents/rendered.h"
#include "documents/report/layout.h"
#include "documents/report/line_join.h"
#include "support/temp_folder.h"

namespace {

using namespace documents::report;

// Copies the lines out in drawing order and skips other primitives, so the tests can count
// strokes.
std::vector<Line> linesOf(const std::vector<Primitive>& items) {
    std::vector<Line> lines;
    for (const auto& item : items)
        if (const auto* line = std::get_if<Line>(&item)) lines.push_back(*line);
    return lines;
}

// The defaults give lines the same look, so a case below spells out a width or colour just where
// that difference is the point.
Line line(double x1, double y1, double x2, double y2, double width = 0.5, uint32_t color = 0) {
    return Line{x1, y1, x2, y2, width, color};
}

TEST(LineJoin, JoinsOnlyLinesThatMeetInLineWithTheSameLook) {
    struct Case {
        const char* what;
        std::vector<Line> lines;
        // How many lines must remain after joining.
        size_t left;
    } cases[] = {
        {"a repeated edge", {line(0, 0, 10, 0), line(0, 0, 10, 0)}, 1},
        {"drawn either way round", {line(0, 0, 10, 0), line(10, 0, 0, 0)}, 1},
        {"touching", {line(0, 0, 10, 0), line(10, 0, 20, 0)}, 1},
        {"overlapping", {line(0, 0, 10, 0), line(5, 0, 20, 0)}, 1},
        {"a column edge row by row",
         {line(5, 0, 5, 10), line(5, 10, 5, 20), line(5, 20, 5, 30)},
         1},
        {"a gap", {line(0, 0, 10, 0), line(10.5, 0, 20, 0)}, 2},
        {"another width", {line(0, 0, 10, 0), line(10, 0, 20, 0, 1)}, 2},
        {"another colour", {line(0, 0, 10, 0), line(10, 0, 20, 0, 0.5, 0xFF0000)}, 2},
        {"parallel", {line(0, 0, 10, 0), line(0, 1, 10, 1)}, 2},
        {"slanted ones stay", {line(0, 0, 10, 10), line(0, 0, 10, 10)}, 2},
    };
    for (const auto& c : cases) {
        // Joining works in place on the page's mixed list of primitives, so the plain lines are
        // first converted to that type.
        std::vector<Primitive> items(c.lines.begin(), c.lines.end());
        joinLines(items);
        EXPECT_EQ(linesOf(items).size(), c.left) << c.what;
    }
    // The counts above would also hold if a line were simply dropped, so this checks the ends: 0
    // to 10 and 10 to 20 must become one line from 0 to 20.
    std::vector<Primitive> items = {line(0, 0, 10, 0), line(10, 0, 20, 0)};
    joinLines(items);
    const Line joined = linesOf(items).at(0);
    EXPECT_DOUBLE_EQ(joined.x1, 0);
    EXPECT_DOUBLE_EQ(joined.x2, 20);
}

// Items are painted in list order. The two lines are identical and would become one if they were
// neighbours, but the box between them hides the first and lies under the second. Merging them
// would change what is painted over what, so a filled box has to end the search for a partner.
TEST(LineJoin, NeverMovesALineAcrossAFilledBox) {
    Rect fill{0, 0, 20, 20};
    fill.filled = true;
    std::vector<Primitive> items = {line(0, 10, 20, 10), fill, line(0, 10, 20, 10)};
    joinLines(items);
    ASSERT_EQ(items.size(), 3u);  // the line under the box and the one over it both stay
    EXPECT_TRUE(std::holds_alternative<Line>(items[0]));
    EXPECT_TRUE(std::holds_alternative<Rect>(items[1]));
    EXPECT_TRUE(std::holds_alternative<Line>(items[2]));
}

// The page's lines cut into pieces a few points long, each drawn twice: the shape that every
// memo stroking its own frame gave before lines were joined.
std::vector<Primitive> asMemoFrames(const std::vector<Primitive>& items) {
    std::vector<Primitive> cut;
    for (const auto& item : items) {
        const auto* whole = std::get_if<Line>(&item);
        // Other primitives keep their place between the pieces, because the drawing order decides
        // what covers what.
        if (!whole) {
            cut.push_back(item);
            continue;
        }
        const double length = std::hypot(whole->x2 - whole->x1, whole->y2 - whole->y1);
        // Cuts into pieces of at least 7 points where the line is long enough: 30 points give 30 /
        // 7 = 4 pieces of 7.5 points. A line shorter than 7 gives 0, which max raises to 1, so it
        // is kept whole and the divisions below never divide by zero.
        const int pieces = std::max(1, static_cast<int>(length / 7));
        for (int i = 0; i < pieces; ++i) {
            Line piece = *whole;
            // Both ends are computed from the whole line and not from the previous piece. The end
            // of piece i and the start of piece i + 1 therefore come from the same formula and
            // meet exactly, with no rounding error building up.
            piece.x1 = whole->x1 + (whole->x2 - whole->x1) * i / pieces;
            piece.y1 = whole->y1 + (whole->y2 - whole->y1) * i / pieces;
            piece.x2 = whole->x1 + (whole->x2 - whole->x1) * (i + 1) / pieces;
            piece.y2 = whole->y1 + (whole->y2 - whole->y1) * (i + 1) / pieces;
            cut.emplace_back(piece);
            cut.emplace_back(piece);
        }
    }
    return cut;
}

// Runs joining backwards and forwards on a real page: the laid out lines are cut up as memo
// frames, joined again, and both versions are drawn and compared pixel by pixel.
TEST(LineJoin, TheSummaryLooksTheSameWithAFractionOfTheStrokes) {
    const auto report = documents::Template::read(test::shippedTemplate("rpttotalsalary.fr3"));
    documents::ReportData data;
    auto& rows = data.dataSets["frxDBDataset6"] = test::dataSet({"code", "name", "101"}, {});
    // Thirty rows with amounts from 1,000 to 30,000; an amount counts in units of 0.0001, so
    // 1000'0000 units are 1,000.00.
    for (int i = 1; i <= 30; ++i)
        rows.rows.push_back({db::Value{std::to_string(i)}, db::Value{"คนที่ " + std::to_string(i)},
                             db::Value{db::Money::fromUnits(int64_t{i} * 1000'0000)}});
    data.runTime = test::runTime();
    const auto pages = layOut(report, data);
    ASSERT_GE(pages.size(), 2u);
    const LaidOutPage& joined = pages[1];  // the income table

    LaidOutPage before = joined;
    before.items = asMemoFrames(joined.items);
    LaidOutPage after = before;
    joinLines(after.items);
    // Joining the pieces must get back to at most the number of lines the layout gave, and the cut
    // page must have had more than ten times as many.
    EXPECT_LE(linesOf(after.items).size(), linesOf(joined.items).size());
    EXPECT_GT(linesOf(before.items).size(), 10 * linesOf(after.items).size());

    test::TempFolder folder;
    const std::string a = test::rendered(before, folder.path(), "before");
    const std::string b = test::rendered(after, folder.path(), "after");
    // Guards the comparison: two empty or tiny renderings would also be equal.
    ASSERT_GT(a.size(), 100'000u);
    ASSERT_EQ(a.size(), b.size());
    const size_t differing = test::differingPixels(a, b);
    // Allows fewer than one pixel in 2,000 to differ, which is under 500 in a million.
    EXPECT_LT(differing, a.size() / 2000) << differing << " of " << a.size() << " pixels differ";
}

}  // namespace
