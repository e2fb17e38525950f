// The import's workbook reader: the cell kinds and shapes spreadsheet programs write, and the
// files it must turn away.
#include "bulk/xlsx_reader.h"

#include <gtest/gtest.h>

#include "bulk/workbooks.h"

namespace {

using bulk::readFirstSheet;
using bulk::SheetRow;

std::vector<std::pair<size_t, std::vector<std::string>>> shown(const std::vector<SheetRow>& rows) {
    std::vector<std::pair<size_t, std::vector<std::string>>> out;
    for (const auto& row : rows) out.emplace_back(row.number, row.cells);
    return out;
}

TEST(XlsxReader, ReadsSharedInlineAndNumberCellsWhereTheirReferencesPutThem) {
    const std::string shared =
        "<si><t>รหัส</t></si>"
        "<si><r><t>ชื่อ</t></r><r><rPr><b/></rPr><t xml:space=\"preserve\">-สกุล </t></r>"
        "<rPh><t>ignored</t></rPh></si>";
    const std::string data =
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"3\"><c r=\"A3\"><v>100001</v></c><c r=\"C3\" t=\"inlineStr\"><is><t>นาย ก</t>"
        "</is></c><c r=\"D3\"><v>1.100000000011E+12</v></c><c r=\"E3\"><v>1234.5</v></c></row>"
        // Without references: the next column, and the next row.
        "<row><c t=\"str\"><f>A3&amp;\"x\"</f><v>100001x</v></c><c t=\"b\"><v>1</v></c></row>"
        "<row r=\"7\"><c r=\"B7\" t=\"inlineStr\"><is><t></t></is></c></row>";
    auto rows = readFirstSheet(test::handMadeWorkbook(data, shared));
    const std::vector<std::pair<size_t, std::vector<std::string>>> expected{
        {2, {"รหัส", "", "ชื่อ-สกุล "}},
        {3, {"100001", "", "นาย ก", "1100000000011", "1234.5"}},
        {4, {"100001x", "1"}},
    };
    EXPECT_EQ(shown(rows), expected);
}

TEST(XlsxReader, ReadsWhatASpreadsheetWriterMakes) {
    auto rows =
        readFirstSheet(test::writtenWorkbook({{"Exported Grid"}, {"", "code"}, {"a", "b"}}));
    const std::vector<std::pair<size_t, std::vector<std::string>>> expected{
        {1, {"Exported Grid"}}, {2, {"", "code"}}, {3, {"a", "b"}}};
    EXPECT_EQ(shown(rows), expected);
}

TEST(XlsxReader, KeepsOnlyTheColumnsAndRowsItIsAllowed) {
    const std::string data =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>a</t></is></c>"
        "<c r=\"D1\" t=\"inlineStr\"><is><t>far</t></is></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row><row r=\"3\"><c r=\"A3\"><v>2</v></c></row>";
    bulk::SheetLimits limits;
    limits.maxColumns = 3;
    EXPECT_EQ(readFirstSheet(test::handMadeWorkbook(data), limits).front().cells,
              std::vector<std::string>{"a"});
    limits.maxRows = 2;
    EXPECT_THROW(readFirstSheet(test::handMadeWorkbook(data), limits), bulk::XlsxError);
    limits.maxPartBytes = 100;
    EXPECT_THROW(readFirstSheet(test::handMadeWorkbook(data), limits), bulk::XlsxError);
}

TEST(XlsxReader, TurnsAwayWhatIsNoReadableWorkbook) {
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"text", "code,name\n100001,x\n"},
        {"nothing", ""},
        {"a zip cut short", test::writtenWorkbook({{"a"}}).substr(0, 300)},
        {"a zip of something else", test::zipOf({{"word/document.xml", "<document/>"}})},
        {"a broken sheet", test::handMadeWorkbook("<row><c><v>1</v></row>")},
        {"a shared string that is not there",
         test::handMadeWorkbook("<row><c t=\"s\"><v>3</v></c></row>", "<si><t>a</t></si>")},
        {"a bad reference", test::handMadeWorkbook("<row r=\"1\"><c r=\"1A\"><v>1</v></c></row>")},
        {"a reference to another row",
         test::handMadeWorkbook("<row r=\"1\"><c r=\"A2\"><v>1</v></c></row>")},
    };
    for (const auto& c : cases) {
        try {
            readFirstSheet(c.bytes);
            ADD_FAILURE() << c.what << " was read";
        } catch (const bulk::XlsxError& error) {
            EXPECT_NE(std::string(error.what()), "") << c.what;
        }
    }
}

}  // namespace
