// The import's workbook reader: the cell kinds and shapes spreadsheet programs write, and the
// files it must turn away.
#include "bulk/xlsx_reader.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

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

TEST(XlsxReader, DecodesEntitiesAndCharacterDataAsAnXmlReaderWould) {
    const std::string data =
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>R&amp;D &lt;&#x0E01;&#3585;&gt; &bad;"
        "</t></is></c><c r=\"B1\"><v><![CDATA[12]]><!-- noted --><![CDATA[.5]]></v></c>"
        "<c r=\"C1\" t=\"str\"><v>a\r\nb</v></c></row>";
    auto rows = readFirstSheet(test::handMadeWorkbook(data, "<si><t>&quot;x&apos;</t></si>"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].cells, (std::vector<std::string>{"R&D <กก> &bad;", "12.5", "a\nb"}));
}

TEST(XlsxReader, CountsEveryRowAndCellItReadsAgainstItsLimits) {
    const struct {
        const char* what;
        std::string data;
        std::string shared;
        size_t maxCells;
        size_t maxTextBytes;
        const char* error;  // "" when the file is read
    } cases[] = {
        {"empty cells, within", "<row><c/><c/><c/><c><v>1</v></c></row>", "", 5, 100, ""},
        {"empty cells", "<row><c/><c/><c/><c/><c><v>1</v></c></row>", "", 5, 100,
         "ไฟล์มีข้อมูลเกิน 5 เซลล์"},
        {"empty rows", "<row/><row/><row/><row/><row/><row/>", "", 5, 100, "ไฟล์มีข้อมูลเกิน 5 เซลล์"},
        {"cells given back, up to each row's last",
         "<row><c r=\"C1\"><v>1</v></c></row><row><c r=\"C2\"><v>2</v></c></row>", "", 5, 100,
         "ไฟล์มีข้อมูลเกิน 5 เซลล์"},
        {"shared strings", "", "<si/><si/><si/><si/><si/><si/>", 5, 100, "ไฟล์มีข้อมูลเกิน 5 เซลล์"},
        {"shared text", "", "<si><t>0123456789</t></si>", 5, 9, "ข้อมูลในไฟล์ใหญ่เกินไป"},
        {"shared text, kept twice", "<row><c t=\"s\"><v>0</v></c><c t=\"s\"><v>0</v></c></row>",
         "<si><t>01234</t></si>", 5, 14, "ข้อมูลในไฟล์ใหญ่เกินไป"},
        {"a long value", "<row><c><v>1<!---->2345678901</v></c></row>", "", 5, 10,
         "ข้อมูลในไฟล์ใหญ่เกินไป"},
    };
    for (const auto& c : cases) {
        bulk::SheetLimits limits;
        limits.maxCells = c.maxCells;
        limits.maxTextBytes = c.maxTextBytes;
        try {
            readFirstSheet(test::handMadeWorkbook(c.data, c.shared), limits);
            EXPECT_STREQ(c.error, "") << c.what;
        } catch (const bulk::XlsxError& error) {
            EXPECT_STREQ(error.what(), c.error) << c.what;
        }
    }
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif

// A field of /proc/self/status, in bytes.
size_t statusBytes(const std::string& key) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(key + ":")) return std::stoul(line.substr(key.size() + 1)) * 1024;
    throw std::runtime_error("no " + key);
}

// In a child process: reads the workbook with `allowance` bytes of memory beyond what the process
// holds, and gives the refusal's text, or what happened instead. The child's address space is
// capped, so that a reading that needs more fails. ASan reserves terabytes of address space, so
// that no cap can be set under it: there the peak resident size is reset and compared afterwards
// instead (only where the kernel lets it be reset).
std::string refusalWithin(const std::string& bytes, size_t allowance) {
    size_t before = 0;
    if (kAddressSanitizer) {
        if (std::ofstream("/proc/self/clear_refs") << "5") before = statusBytes("VmRSS");
    } else {
        rlimit cap{statusBytes("VmSize") + allowance, RLIM_INFINITY};
        cap.rlim_max = cap.rlim_cur;
        if (setrlimit(RLIMIT_AS, &cap) != 0) return "no cap";
    }
    try {
        readFirstSheet(bytes);
        return "read";
    } catch (const bulk::XlsxError& error) {
        if (before != 0 && statusBytes("VmHWM") > before + allowance) return "took too much";
        return error.what();
    } catch (const std::bad_alloc&) {
        return "out of memory";
    }
}

std::string inChild(const std::function<std::string()>& work) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("no pipe");
    pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        std::string text = work();
        ssize_t written = write(out[1], text.data(), text.size());
        _exit(written == ssize_t(text.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string text;
    char chunk[256];
    for (ssize_t got; (got = read(out[0], chunk, sizeof chunk)) > 0;) text.append(chunk, got);
    close(out[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the child failed";
}

TEST(XlsxReader, TurnsAwayARowOfMillionsOfEmptyCellsInLittleMemory) {
    const std::string& bytes = test::millionsOfEmptyCells();
    EXPECT_LT(bytes.size(), 100u * 1024);
    EXPECT_EQ(inChild([&] { return refusalWithin(bytes, 100 * 1024 * 1024); }),
              "ไฟล์มีข้อมูลเกิน 1000000 เซลล์");
}

}  // namespace
