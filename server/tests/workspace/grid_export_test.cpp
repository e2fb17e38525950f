#include "workspace/grid_export.h"

#include <gtest/gtest.h>

#include "support/temp_folder.h"
#include "support/xlsx_reader.h"

namespace {

using Kind = workspace::ExportColumn::Kind;
using test::XlsxCell;

const std::vector<workspace::ExportColumn> kColumns{
    {"code", "รหัส", Kind::Text},         {"name", " ชื่อ-สกุล", Kind::Text},
    {"salary", "เงินเดือน", Kind::Amount}, {"months", "  Months", Kind::Number},
    {"active", "Active", Kind::Flag},
};

// A row of the columns' cells, null where none is given.
workspace::ExportRow row(std::vector<db::Value> cells) {
    cells.resize(kColumns.size());
    return {{}, std::move(cells)};
}

std::vector<const workspace::ExportRow*> pointers(const std::vector<workspace::ExportRow>& rows) {
    std::vector<const workspace::ExportRow*> result;
    for (const auto& row : rows) result.push_back(&row);
    return result;
}

class GridExport : public testing::Test {
  protected:
    std::string exported(const std::vector<workspace::ExportRow>& rows) {
        return workspace::exportWorkbook(kColumns, pointers(rows), temp.path() / "session");
    }

    test::TempFolder temp;
};

TEST_F(GridExport, HeadsTheSheetAndTitlesTheColumnsExactlyAsGiven) {
    test::XlsxFile file(exported({}));
    EXPECT_EQ(file.title(), "Exported Grid");
    test::XlsxSheet sheet = file.sheet();
    ASSERT_EQ(sheet.rows.size(), 2u) << "an empty list: the heading and the titles only";
    EXPECT_EQ(sheet.texts(0), std::vector<std::string>{"Exported Grid"});
    EXPECT_EQ(sheet.texts(1),
              (std::vector<std::string>{"รหัส", " ชื่อ-สกุล", "เงินเดือน", "  Months", "Active"}));
    for (size_t c = 0; c < kColumns.size(); ++c)
        EXPECT_EQ(sheet.cell(1, c)->type, XlsxCell::Type::Text);
    // The column widths leave room for the titles.
    ASSERT_EQ(sheet.columnWidths.size(), kColumns.size());
    for (double width : sheet.columnWidths) EXPECT_GE(width, 8);
}

TEST_F(GridExport, WritesEachKindAsItsCellType) {
    const struct {
        db::Value value;
        size_t column;
        XlsxCell::Type type;
        const char* stored;  // texts and flags
        double number;
        const char* format;
    } cases[] = {
        {"นางสาวพิมพ์ชนก ศรีสุข", 1, XlsxCell::Type::Text, "นางสาวพิมพ์ชนก ศรีสุข", 0, ""},
        {"=1+1", 1, XlsxCell::Type::Text, "=1+1", 0, ""},
        {"00012", 0, XlsxCell::Type::Text, "00012", 0, ""},
        {int64_t{12}, 0, XlsxCell::Type::Text, "12", 0, ""},
        {db::Money::parse("1234.5"), 2, XlsxCell::Type::Number, "1234.5", 1234.5, "#,##0.00"},
        {db::Money::parse("-0.75"), 2, XlsxCell::Type::Number, "-0.75", -0.75, "#,##0.00"},
        {db::Money::parse("98765432.1"), 2, XlsxCell::Type::Number, "98765432.1", 98765432.1,
         "#,##0.00"},
        {db::Money::parse("0.1"), 2, XlsxCell::Type::Number, "0.1", 0.1, "#,##0.00"},
        {"1234.5", 2, XlsxCell::Type::Number, "1234.5", 1234.5, "#,##0.00"},
        {int64_t{25000}, 2, XlsxCell::Type::Number, "25000", 25000, "#,##0.00"},
        {int64_t{24}, 3, XlsxCell::Type::Number, "24", 24, ""},
        {"7", 3, XlsxCell::Type::Number, "7", 7, ""},
        {"n/a", 3, XlsxCell::Type::Text, "n/a", 0, ""},
        {true, 4, XlsxCell::Type::Boolean, "1", 1, ""},
        {false, 4, XlsxCell::Type::Boolean, "0", 0, ""},
        {int64_t{1}, 4, XlsxCell::Type::Boolean, "1", 1, ""},
    };
    std::vector<workspace::ExportRow> rows;
    for (const auto& c : cases) {
        std::vector<db::Value> cells(kColumns.size());
        cells[c.column] = c.value;
        rows.push_back(row(std::move(cells)));
    }
    test::XlsxSheet sheet = test::XlsxFile(exported(rows)).sheet();

    ASSERT_EQ(sheet.rows.size(), 2 + std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(i);
        const XlsxCell* cell = sheet.cell(2 + i, c.column);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->type, c.type);
        // A number's text is libxlsxwriter's 16 digits ("98765432.09999999"): what it stands
        // for, the double read back, is the exact value of the decimal given.
        if (c.type != XlsxCell::Type::Number) {
            EXPECT_EQ(cell->text, c.stored);
        }
        EXPECT_EQ(cell->number, c.number);
        EXPECT_EQ(cell->numberFormat, c.format);
        EXPECT_EQ(cell->formula, "");
    }
}

TEST_F(GridExport, KeepsTheRowsOrderAndLeavesNullsEmpty) {
    std::vector<workspace::ExportRow> rows{
        row({"B2", {}, db::Money::parse("10")}),
        row({{}, "ไม่มีรหัส"}),
        row({"A1", "First", db::Money{}, int64_t{0}, false}),
    };
    test::XlsxSheet sheet = test::XlsxFile(exported(rows)).sheet();
    ASSERT_EQ(sheet.rows.size(), 5u);
    EXPECT_EQ(sheet.texts(2), (std::vector<std::string>{"B2", "", "10"}));
    EXPECT_EQ(sheet.texts(3), (std::vector<std::string>{"", "ไม่มีรหัส"}));
    EXPECT_EQ(sheet.texts(4), (std::vector<std::string>{"A1", "First", "0", "0", "0"}));
    EXPECT_EQ(sheet.cell(2, 1), nullptr);
    EXPECT_EQ(sheet.cell(3, 0), nullptr);
}

TEST_F(GridExport, WidensColumnsForTheirLongestValueWithinReason) {
    std::vector<workspace::ExportRow> rows{row({std::string(200, 'x'), "สมศรี"})};
    test::XlsxSheet sheet = test::XlsxFile(exported(rows)).sheet();
    ASSERT_EQ(sheet.columnWidths.size(), kColumns.size());
    EXPECT_LE(sheet.columnWidths[0], 60.8);  // Excel adds its padding to the width given
    EXPECT_GT(sheet.columnWidths[0], 50);
    EXPECT_LT(sheet.columnWidths[1], 20);
}

TEST_F(GridExport, LeavesNothingBehindInItsFolder) {
    exported({row({"1"})});
    EXPECT_TRUE(std::filesystem::is_empty(temp.path() / "session"));
}

TEST(ExportOrder, NamesRowsByIdAsNumbersOrTheirDigits) {
    const std::vector<workspace::ExportRow> rows{
        {int64_t{7}, {"seven"}}, {int64_t{12}, {"twelve"}}, {{}, {"no id"}}};
    auto ids = [&](const nlohmann::json& order) {
        std::vector<int64_t> taken;
        for (const auto* row : workspace::rowsInOrder(rows, order, workspace::ExportKey::Id))
            taken.push_back(std::get<int64_t>(row->key));
        return taken;
    };
    EXPECT_EQ(ids({12, "7", 99, 7}), (std::vector<int64_t>{12, 7}));
    for (const nlohmann::json& order :
         {nlohmann::json::array({nullptr}), nlohmann::json::array({"7a"}),
          nlohmann::json::array({1.5})})
        EXPECT_THROW(ids(order), web::InvalidField) << order.dump();
}

TEST(ExportDownload, IsAnUnkeptWorkbookNamedExport) {
    web::Download download = workspace::exportDownload("bytes");
    EXPECT_EQ(download.fileName, "Export.xlsx");
    EXPECT_EQ(download.contentType,
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet; charset=UTF-8");
    EXPECT_EQ(download.caching, web::Download::Caching::NoStore);
    EXPECT_EQ(download.bytes, "bytes");
    EXPECT_TRUE(download.file.empty());
}

}  // namespace
