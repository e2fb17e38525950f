// The templates that the program ships, drawn over small fixtures.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <sstream>

#include "app/baht_text.h"
#include "documents/fixtures.h"
#include "documents/payment_documents.h"
#include "documents/pdf.h"
#include "documents/report/format.h"
#include "documents/report/layout.h"
#include "support/temp_folder.h"

namespace {

using documents::DataSet;
using documents::PdfWriter;
using documents::ReportData;
using documents::Template;
using test::hasText;
using test::money;

db::Value text(const char* value) {
    return db::Value{std::string(value)};
}

// Items of the month (frxDBDataset4/5) and one row per employee (frxDBDataset6).
ReportData summaryData(int employees) {
    ReportData data;
    const std::vector<std::string> itemFields = {"lcode",    "montid", "money",   "tname", "code",
                                                 "employid", "name",   "DEPNAME", "lname"};
    auto item = [](const char* lcode, const char* lname, db::Value amount) {
        return std::vector<db::Value>{text(lcode), text("202612"), amount,
                                      text("นาย"), text("001"),    text("1"),
                                      text("ก"),   text("กองคลัง"), text(lname)};
    };
    data.dataSets["frxDBDataset4"] = test::dataSet(
        itemFields,
        {item("104", "ค่าเช่าบ้าน", money("3500")), item("101", "เงินเดือน", money("25000.50")),
         item("104", "ค่าเช่าบ้าน", money("1500")), item("101", "เงินเดือน", money("0"))});
    data.dataSets["frxDBDataset5"] = test::dataSet(
        itemFields, {item("224", "ประกันสังคม", money("750")), item("209", "กบข.", money("1200")),
                     item("224", "ประกันสังคม", money("750")), item("206", "ภาษีหักฯ", db::Value{})});
    std::vector<std::string> fields = {"code", "name"};
    for (int i = 101; i <= 130; ++i) fields.push_back(std::to_string(i));
    for (int i = 201; i <= 250; ++i) fields.push_back(std::to_string(i));
    for (const char* f : {"totalincome", "totaloutcome", "totals"}) fields.push_back(f);
    DataSet& rows = data.dataSets["frxDBDataset6"] = test::dataSet(fields, {});
    auto at = [&](const std::string& name) {
        return std::find(fields.begin(), fields.end(), name) - fields.begin();
    };
    for (int i = 1; i <= employees; ++i) {
        std::vector<db::Value> row(fields.size());
        row[at("code")] = text(("00" + std::to_string(i)).c_str());
        row[at("name")] = db::Value{"คนที่ " + std::to_string(i)};
        row[at("101")] = db::Money::fromUnits(int64_t{20000'0000} + i * 1000'0000);
        row[at("104")] = money(i == 1 ? "0" : "1500");
        row[at("209")] = money("600.25");
        row[at("224")] = money("750");
        row[at("totalincome")] = db::Money::fromUnits(int64_t{20000'0000} + i * 1000'0000);
        row[at("totaloutcome")] = money("1350.25");
        row[at("totals")] = db::Money::fromUnits(int64_t{20000'0000} + i * 1000'0000 - 1350'2500);
        rows.rows.push_back(std::move(row));
    }
    data.variable = [](const std::string& name) -> std::optional<std::string> {
        if (name == "UserName") return "02";
        if (name == "DateSalary") return "ธันวาคม";
        if (name == "YearSalary") return "2569";
        return std::nullopt;
    };
    data.runTime = test::runTime();
    return data;
}

struct Drawn {
    test::PdfInfo info;
    std::vector<std::string> pages;
};

Drawn draw(const Template& report, ReportData& data, const std::function<void(int)>& before = {},
           int times = 1) {
    test::TempFolder folder;
    const auto file = folder.path() / "report.pdf";
    PdfWriter writer(file);
    for (int i = 0; i < times; ++i) {
        if (before) before(i);
        writer.add(report, data);
    }
    writer.finish();
    return {test::pdfInfo(file), test::pdfPages(file)};
}

void expectTexts(const std::string& page, const std::vector<std::string>& texts) {
    for (const auto& expected : texts) {
        EXPECT_TRUE(hasText(page, expected)) << expected << "\n" << page;
    }
}

TEST(ShippedTemplates, GroupSummary) {
    const auto report = Template::read(test::shippedTemplate("rpttotalsalary.fr3"));
    EXPECT_TRUE(report.skippedElements().empty());
    auto data = summaryData(3);
    const auto drawn = draw(report, data);
    ASSERT_EQ(drawn.info.pages, 3);
    for (const auto& size : drawn.info.sizes) {  // 340 mm x 216 mm
        EXPECT_NEAR(size.width, 963.8, 0.1);
        EXPECT_NEAR(size.height, 612.3, 0.1);
    }
    // The emblem on every page, stored once.
    std::istringstream images(drawn.info.images);
    std::set<std::string> objects;
    int pictures = 0;
    for (std::string line; std::getline(images, line);) {
        std::istringstream fields(line);
        std::vector<std::string> field{std::istream_iterator<std::string>(fields), {}};
        if (field.size() > 10 && field[2] == "image") {
            ++pictures;
            objects.insert(field[10]);
        }
    }
    EXPECT_EQ(pictures, 3) << drawn.info.images;
    EXPECT_EQ(objects.size(), 1u) << drawn.info.images;

    const std::string& items = drawn.pages.at(0);
    expectTexts(items,
                {"วันที่ 14/12/2569", "1/3", "องค์การบริหารส่วนจังหวัดมาริสโกบัญชีสรุปรายการรวมรายรับรายจ่าย 02",
                 "ประจำเดือนธันวาคม 2569", "รายรับ", "จำนวนเงิน", "รายจ่าย"});
    // Incomes in the order they come, deductions sorted; both always show their amounts.
    const std::string flat = test::squeezed(items);
    auto before = [&](const std::string& a, const std::string& b) {
        const auto at = flat.find(test::squeezed(a));
        EXPECT_NE(at, std::string::npos) << a << "\n" << items;
        EXPECT_LT(at, flat.find(test::squeezed(b), at == std::string::npos ? 0 : at)) << a << b;
    };
    before("ค่าเช่าบ้าน5,000.00", "เงินเดือน25,000.50");
    before("เงินเดือน25,000.50", "รวมสุทธิ30,000.50");
    before("กบข.1,200.00", "ประกันสังคม1,500.00");
    before("ประกันสังคม1,500.00", "ภาษีหักฯ0.00");
    before("ภาษีหักฯ0.00", "รวมสุทธิ2,700.00");

    const std::string& income = drawn.pages.at(1);
    // (The column titles, some of them over two lines, are checked on the laid-out page.)
    expectTexts(income, {"2/3", "สรุปบัญชีเงินเดือนรายรับ 02",
                         // row 1: no rent (zero, hidden), row 3 with it
                         "1 คนที่ 1 19,649.75 21,000.00 1,350.25 21,000.00",
                         "3 คนที่ 3 21,649.75 23,000.00 1,350.25 23,000.00 1,500.00",
                         "รวมสุทธิ 61,949.25 66,000.00 4,050.75 66,000.00 3,000.00"});

    EXPECT_FALSE(hasText(income, "1 คนที่ 1 19,649.75 21,000.00 1,350.25 21,000.00 0.00"));

    const std::string& deduction = drawn.pages.at(2);
    expectTexts(deduction,
                {"3/3", "สรุปบัญชีเงินเดือนรายจ่าย 02", "2 คนที่ 2 20,649.75 22,000.00 1,350.25 600.25",
                 "รวมสุทธิ 61,949.25 66,000.00 4,050.75 1,800.75 2,250.00"});
}

// "-1,234.56": digits in groups of three, two decimals.
bool isAmount(const std::string& text) {
    const std::string digits = text.starts_with('-') ? text.substr(1) : text;
    const auto dot = digits.find('.');
    if (dot == std::string::npos || dot == 0 || digits.size() - dot != 3) return false;
    for (size_t i = 0; i < digits.size(); ++i) {
        const size_t fromDot = dot > i ? dot - i : 0;  // 1 for the last digit before the dot
        const bool comma = fromDot > 0 && fromDot % 4 == 0;
        if (i == dot) continue;
        if (comma ? digits[i] != ',' : !std::isdigit(static_cast<unsigned char>(digits[i]))) {
            return false;
        }
    }
    return true;
}

// The texts of a laid-out page from left to right within each line of boxes.
std::vector<std::string> rowAt(const documents::report::LaidOutPage& page, double y) {
    std::vector<std::pair<double, std::string>> boxes;
    for (const auto& item : page.items) {
        const auto* box = std::get_if<documents::report::TextBox>(&item);
        if (box && box->y <= y && box->y + box->height >= y) boxes.emplace_back(box->x, box->text);
    }
    std::sort(boxes.begin(), boxes.end());
    std::vector<std::string> texts;
    for (auto& [x, text] : boxes) texts.push_back(std::move(text));
    return texts;
}

TEST(ShippedTemplates, GroupSummaryLooks) {
    const auto report = Template::read(test::shippedTemplate("rpttotalsalary.fr3"));
    auto data = summaryData(40);
    const auto pages = documents::report::layOut(report, data);
    ASSERT_EQ(pages.size(), 5u);  // both tables run over two pages
    int amounts = 0;
    for (const auto& page : pages) {
        for (const auto& item : page.items) {
            const auto* box = std::get_if<documents::report::TextBox>(&item);
            if (!box) continue;
            EXPECT_EQ(box->family, "Laksaman") << box->text;
            if (isAmount(box->text)) {
                ++amounts;
                EXPECT_EQ(box->hAlign, documents::report::TextBox::HAlign::Right) << box->text;
            }
        }
    }
    EXPECT_GT(amounts, 400);

    // The column titles, on every page of each table, in their order.
    const std::vector<std::string> income = {
        "ลำดับ",          "บุคลากร",   "รายรับสุทธิ", "รายรับ",      "รายจ่าย", "เงินเดือน",
        "ปรับปรุงเงินเดือน", "ตอบแทน",   "ค่าเช่าบ้าน", "ค่าวิทยะฐานะ", "พชค.",   "ค่าเล่าเรียน",
        "ประจำตำแหน่ง",   "ค่าตอบแทน", "พ.ต.ก.",   "พ.ส.ร."};
    const std::vector<std::string> deduction = {
        "ลำดับ", "บุคลากร", "รายรับสุทธิ", "รายรับ", "รายจ่าย",   "ส.อบจ.", "กบข.",
        "กสจ.", "ออมสิน",  "กรุงไทย",   "ธอส.",  "ภาษีหักฯ",   "ธกส.",   "ส.ครูตราด",
        "ส.ครู", "ฌสอน.",  "สม มส.",   "กยศ.",  "ประกันสังคม"};
    auto titlesOf = [&](const documents::report::LaidOutPage& page) {
        for (const auto& item : page.items) {
            const auto* box = std::get_if<documents::report::TextBox>(&item);
            if (box && box->text == "ลำดับ") return rowAt(page, box->y + box->height / 2);
        }
        return std::vector<std::string>{};
    };
    // Sizes as the designer stores points: whole pixels at 96 dpi (13 pt: 17 px, 12.75 pt).
    auto sizeOf = [&](const documents::report::LaidOutPage& page, const std::string& start) {
        for (const auto& item : page.items) {
            const auto* box = std::get_if<documents::report::TextBox>(&item);
            if (box && box->text.starts_with(start)) return box->sizePt;
        }
        return 0.0;
    };
    EXPECT_NEAR(sizeOf(pages[0], "องค์การบริหารส่วนจังหวัดมาริสโก"), 20, 0.3);
    EXPECT_NEAR(sizeOf(pages[0], "ประจำเดือน"), 20, 0.3);
    EXPECT_NEAR(sizeOf(pages[0], "วันที่ "), 11, 0.3);
    EXPECT_NEAR(sizeOf(pages[0], "รายรับ"), 14, 0.3);
    EXPECT_NEAR(sizeOf(pages[1], "สรุปบัญชีเงินเดือนรายรับ "), 22, 0.3);
    EXPECT_NEAR(sizeOf(pages[1], "ลำดับ"), 13, 0.3);
    EXPECT_NEAR(sizeOf(pages[1], "คนที่ 1"), 13, 0.3);
    EXPECT_NEAR(sizeOf(pages[3], "ลำดับ"), 12, 0.3);
    EXPECT_NEAR(sizeOf(pages[3], "ส.อบจ."), 13, 0.3);
    EXPECT_EQ(titlesOf(pages[1]), income);
    EXPECT_EQ(titlesOf(pages[2]), income);
    EXPECT_EQ(titlesOf(pages[3]), deduction);
    EXPECT_EQ(titlesOf(pages[4]), deduction);
}

// The widest figures the office meets in the narrow columns, and its longest names.
ReportData widestSummaryData() {
    ReportData data = summaryData(40);
    DataSet& rows = data.dataSets["frxDBDataset6"];
    const auto& fields = rows.fields;
    for (size_t r = 0; r < rows.rows.size(); ++r) {
        auto& row = rows.rows[r];
        for (size_t f = 0; f < fields.size(); ++f) {
            const bool item = std::isdigit(static_cast<unsigned char>(fields[f][0]));
            if (item || fields[f].starts_with("total")) row[f] = money("99999.99");
            if (fields[f] == "name") {
                row[f] =
                    text(r % 2 ? "นางสาวประภาพรรณ์ เฉลิมพระเกียรติวงศ์ศักดิ์" : "นายปิยะพงษ์ เพชรรัตนสุวรรณ");
            }
        }
    }
    auto& items = data.dataSets["frxDBDataset4"].rows;
    items.push_back(items.front());
    items.back()[0] = text("113");
    items.back()[2] = money("99999999.99");
    items.back()[8] = text("เงินเพิ่มสำหรับตำแหน่งที่มีเหตุพิเศษ (พ.ต.ก.) ของผู้ปฏิบัติงานด้านการเงินและบัญชี");
    return data;
}

// Every word the PDF shows lies inside the cell it belongs to, no two words overlap, and every
// amount is one word of its own: none cut, none run into its neighbour.
TEST(ShippedTemplates, GroupSummaryCellsHoldTheirTextsWhole) {
    using documents::report::TextBox;
    const auto report = Template::read(test::shippedTemplate("rpttotalsalary.fr3"));
    ReportData forLayout = widestSummaryData(), forPdf = widestSummaryData();
    const auto pages = documents::report::layOut(report, forLayout);
    test::TempFolder folder;
    const auto file = folder.path() / "summary.pdf";
    PdfWriter writer(file);
    writer.add(report, forPdf);
    writer.finish();
    const auto words = test::pdfWords(file);
    ASSERT_FALSE(words.empty());

    constexpr double slack = 1;  // points
    auto cellOf = [&](const test::Word& word) -> const TextBox* {
        const double x = (word.xMin + word.xMax) / 2, y = (word.yMin + word.yMax) / 2;
        for (const auto& item : pages.at(static_cast<size_t>(word.page)).items) {
            const auto* box = std::get_if<TextBox>(&item);
            if (box && x >= box->x && x <= box->x + box->width && y >= box->y - slack &&
                y <= box->y + box->height + slack) {
                return box;
            }
        }
        return nullptr;
    };
    for (const auto& word : words) {
        const TextBox* cell = cellOf(word);
        ASSERT_NE(cell, nullptr) << word.text << " on page " << word.page + 1 << " at "
                                 << word.xMin;
        EXPECT_GE(word.xMin, cell->x - slack) << word.text << " in " << cell->text;
        EXPECT_LE(word.xMax, cell->x + cell->width + slack) << word.text << " in " << cell->text;
    }
    for (size_t i = 0; i < words.size(); ++i) {
        for (size_t k = i + 1; k < words.size(); ++k) {
            const auto &a = words[i], &b = words[k];
            // pdftotext's boxes are as tall as the font's ascent and descent: words of one line
            // are those whose middles lie within half a height of each other.
            const double across = std::min(a.xMax, b.xMax) - std::max(a.xMin, b.xMin);
            const double apart = std::abs((a.yMin + a.yMax) - (b.yMin + b.yMax)) / 2;
            const bool oneLine = apart < std::min(a.yMax - a.yMin, b.yMax - b.yMin) / 2;
            EXPECT_FALSE(a.page == b.page && oneLine && across > slack)
                << a.text << " overlaps " << b.text << " on page " << a.page + 1;
        }
    }
    int amounts = 0;
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const auto& item : pages[p].items) {
            const auto* box = std::get_if<TextBox>(&item);
            if (!box || !isAmount(box->text)) continue;
            ++amounts;
            const bool whole = std::any_of(words.begin(), words.end(), [&](const auto& word) {
                return word.page == static_cast<int>(p) && word.text == box->text &&
                       cellOf(word) == box;
            });
            EXPECT_TRUE(whole) << box->text << " on page " << p + 1;
        }
    }
    EXPECT_GT(amounts, 1000);
}

TEST(ShippedTemplates, PayslipsOfEveryEmployeeInOneFile) {
    const auto report = Template::read(test::shippedTemplate("Slip2023.fr3"));
    EXPECT_TRUE(report.skippedElements().empty());
    ReportData data;
    data.dataSets["frxDBDataset1"] = test::dataSet(
        {"code", "tname", "name", "pname", "DEPNAME", "stname", "banknumber"},
        {{text("001"), text("ข้าราชการส่วนท้องถิ่น"), text("นายสมชาย ใจดี"), text("นักวิชาการเงินและบัญชี"),
          text("กองคลัง"), text("ปฏิบัติงาน"), text("123-4-56789-0")},
         {text("002"), text("พนักงานจ้าง"), text("นางสมศรี มีสุข"), text("เจ้าพนักงานธุรการ"),
          text("สำนักปลัด"), text("ปฏิบัติงาน"), text("987-6-54321-0")}});
    auto items = [](std::vector<std::vector<db::Value>> rows) {
        DataSet set = test::dataSet({"code", "Dlname", "money"}, std::move(rows));
        set.master = "frxDBDataset1";
        set.linkField = "code";
        return set;
    };
    data.dataSets["frxDBDataset2"] = items({{text("001"), text("เงินเดือน"), money("25000")},
                                            {text("002"), text("เงินเดือน"), money("18000")},
                                            {text("001"), text("ค่าตอบแทน"), money("3500")}});
    data.dataSets["frxDBDataset3"] = items({{text("001"), text("กบข."), money("750")},
                                            {text("001"), text("ภาษีหักฯ"), money("1234.5")},
                                            {text("002"), text("ประกันสังคม"), money("750")}});
    data.variable = [](const std::string& name) -> std::optional<std::string> {
        if (name == "DateSalary") return "ธันวาคม";
        if (name == "YearSalary") return "2569";
        return std::nullopt;
    };
    data.runTime = test::runTime();
    auto& employees = data.dataSets["frxDBDataset1"];
    const auto drawn = draw(
        report, data, [&](int i) { employees.current = i; }, 2);
    ASSERT_EQ(drawn.info.pages, 2);
    EXPECT_NEAR(drawn.info.sizes.at(0).width, 595.3, 0.5);  // A4 portrait
    EXPECT_NEAR(drawn.info.sizes.at(0).height, 841.9, 0.5);
    const std::vector<std::string> common = {"องค์การบริหารส่วนจังหวัดมาริสโก", "ใบแจ้งเงินเดือน", "ธันวาคม",
                                             "2569"};
    expectTexts(drawn.pages[0], common);
    expectTexts(drawn.pages[0], {"นายสมชาย ใจดี", "นักวิชาการเงินและบัญชี", "กองคลัง", "123-4-56789-0",
                                 "เงินเดือน 25,000.00", "ค่าตอบแทน 3,500.00", "28,500.00",
                                 "กบข. 750.00", "ภาษีหักฯ 1,234.50", "1,984.50", "26,515.50"});
    EXPECT_FALSE(hasText(drawn.pages[0], "ประกันสังคม")) << drawn.pages[0];
    // The name line holds the name alone: the employee's type is no part of it.
    EXPECT_TRUE(hasText(drawn.pages[0], "ชื่อ-สกุล นายสมชาย ใจดี")) << drawn.pages[0];
    EXPECT_FALSE(hasText(drawn.pages[0], "ข้าราชการส่วนท้องถิ่น")) << drawn.pages[0];
    expectTexts(drawn.pages[1], common);
    expectTexts(drawn.pages[1], {"นางสมศรี มีสุข", "เจ้าพนักงานธุรการ", "สำนักปลัด", "เงินเดือน 18,000.00",
                                 "ประกันสังคม 750.00", "17,250.00"});
    EXPECT_FALSE(hasText(drawn.pages[1], "ค่าตอบแทน")) << drawn.pages[1];
}

// The month's heading of both payment documents, as the server gives it.
void headPaymentDocument(ReportData& data, size_t count) {
    documents::DocumentHeading heading{{"องค์การบริหารส่วนจังหวัดมาริสโก", "0-9940-00123-45-1", "00000",
                                        "", "ธนาคารกรุงไทย", "มาริสโก", "987-6543210"},
                                       "กองคลัง",
                                       count};
    data.variable =
        documents::paymentVariables(app::MonthKey::parse("202607"), "user1", std::move(heading));
    data.runTime = test::runTime();
}

// The forms of our own spell July as the Royal Institute does.
const std::string july = "กรกฎาคม";

std::string printedAmount(int64_t satang) {
    return documents::report::formatAmount(db::Money::fromUnits(satang * 100), "%2.2n");
}

// Which of rows 1..count a page prints, by each row's own line, and their amounts' total.
int64_t pageTotal(const std::string& page, int count, const std::function<std::string(int)>& line,
                  const std::function<int64_t(int)>& satang, int* rows = nullptr) {
    int64_t total = 0;
    for (int i = 1; i <= count; ++i) {
        if (!hasText(page, line(i))) continue;
        total += satang(i);
        if (rows) ++*rows;
    }
    return total;
}

// The transfer list's rows, each with its account of ten digits and an amount of its own.
struct TransferFixture {
    std::vector<documents::TransferRow> rows;
    std::vector<const documents::TransferRow*> filed;
    static int64_t satang(int i) { return int64_t{i} * 100025 + (i == 7 ? 50 : 0); }

    explicit TransferFixture(int count) {
        for (int i = 1; i <= count; ++i)
            rows.push_back({std::to_string(100000 + i), "พนักงาน คนที่" + std::to_string(i),
                            std::nullopt, std::to_string(1000000000LL + i),
                            db::Money::fromUnits(satang(i) * 100),
                            documents::TransferState::Payable});
        for (const auto& row : rows) filed.push_back(&row);
    }
    // A row as printed: its account grouped as the banks print it.
    std::string line(int i) const {
        return std::to_string(i) + " " + rows[i - 1].code + " " + rows[i - 1].name + " " +
               documents::groupedAccount(rows[i - 1].account) + " " + printedAmount(satang(i));
    }
};

// Where a text stands on the page, top to bottom (the PDF's text is read in that order).
size_t placeOf(const std::string& page, const std::string& text) {
    return test::squeezed(page).find(test::squeezed(text));
}

TEST(ShippedTemplates, TransferListWithPageTotalsInFiguresAndWords) {
    const auto report = Template::read(test::shippedTemplate("TransferList.fr3"));
    EXPECT_TRUE(report.skippedElements().empty());
    constexpr int kRows = 70;
    const TransferFixture fixture(kRows);
    ReportData data;
    data.dataSets["Transfer"] = documents::transferDataSet(fixture.filed);
    headPaymentDocument(data, fixture.filed.size());
    const auto drawn = draw(report, data);
    ASSERT_GE(drawn.info.pages, 2);
    EXPECT_NEAR(drawn.info.sizes.at(0).width, 595.3, 0.5);  // A4 portrait
    auto line = [&](int i) { return fixture.line(i); };
    EXPECT_TRUE(hasText(drawn.pages[0], "1 100001 พนักงาน คนที่1 100-0-00000-1 1,000.25"));
    int64_t grand = 0;
    for (int i = 1; i <= kRows; ++i) grand += TransferFixture::satang(i);
    int64_t pagesTotal = 0;
    for (size_t p = 0; p < drawn.pages.size(); ++p) {
        const std::string& page = drawn.pages[p];
        const bool last = p + 1 == drawn.pages.size();
        expectTexts(
            page,
            {"องค์การบริหารส่วนจังหวัดมาริสโก",
             "บัญชีรายชื่อผู้รับเงินโอนเข้าบัญชีเงินฝากธนาคาร ประจำเดือน" + july + " พ.ศ. 2569",
             "ธนาคารกรุงไทย สาขามาริสโก บัญชีเงินฝากเลขที่ 987-6-54321-0", "กลุ่ม กองคลัง",
             "หน้า " + std::to_string(p + 1) + "/" + std::to_string(drawn.pages.size()), "พิมพ์วันที่"});
        // Only the grand total's page may print no row, when the last full page left it no
        // room.
        const int64_t total = pageTotal(page, kRows, line, TransferFixture::satang);
        EXPECT_TRUE(total > 0 || last) << page;
        pagesTotal += total;
        const auto words = app::bahtText(db::Money::fromUnits(total * 100));
        expectTexts(page, {"รวมหน้านี้ " + printedAmount(total), "(" + words + ")"});
        EXPECT_EQ(hasText(page, "ผู้อนุมัติ"), last) << page;
        // Each page shows its total once; the last one above the grand total and the signatures.
        const std::string squeezed = test::squeezed(page);
        const std::string caption = test::squeezed("รวมหน้านี้");
        EXPECT_EQ(squeezed.find(caption, squeezed.find(caption) + 1), std::string::npos) << page;
        if (last) {
            EXPECT_LT(placeOf(page, "รวมหน้านี้"), placeOf(page, "(ตัวอักษร)")) << page;
            EXPECT_LT(placeOf(page, "(ตัวอักษร)"), placeOf(page, "ผู้จัดทำ")) << page;
        }
    }
    EXPECT_EQ(pagesTotal, grand);
    expectTexts(drawn.pages.back(), {"70 ราย " + printedAmount(grand),
                                     "(ตัวอักษร) " + app::bahtText(db::Money::fromUnits(grand * 100)),
                                     "ผู้จัดทำ", "ผู้ตรวจสอบ"});
}

// A list of one page shows its total once: the grand total, above the signatures.
TEST(ShippedTemplates, TransferListOfOnePageShowsItsTotalOnce) {
    const auto report = Template::read(test::shippedTemplate("TransferList.fr3"));
    const TransferFixture fixture(3);
    ReportData data;
    data.dataSets["Transfer"] = documents::transferDataSet(fixture.filed);
    headPaymentDocument(data, fixture.filed.size());
    const auto drawn = draw(report, data);
    ASSERT_EQ(drawn.info.pages, 1);
    const std::string& page = drawn.pages[0];
    const int64_t grand =
        TransferFixture::satang(1) + TransferFixture::satang(2) + TransferFixture::satang(3);
    expectTexts(page,
                {fixture.line(1), fixture.line(3), "3 ราย " + printedAmount(grand), "พิมพ์วันที่"});
    EXPECT_FALSE(hasText(page, "รวมหน้านี้")) << page;
    EXPECT_LT(placeOf(page, "(ตัวอักษร)"), placeOf(page, "ผู้จัดทำ")) << page;
}

// The attachment prints eight rows a sheet with the sheet's totals, and the grand total on the
// last sheet, also when that sheet is full.
TEST(ShippedTemplates, WithholdingAttachmentEightRowsASheet) {
    const auto report = Template::read(test::shippedTemplate("Pnd1Attachment.fr3"));
    EXPECT_TRUE(report.skippedElements().empty());
    auto income = [](int i) { return int64_t{i} * 3000000 + 25; };
    auto tax = [](int i) { return int64_t{i} * 10050; };
    for (const int count : {1, 8, 16, 17}) {
        std::vector<documents::WithholdingRow> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back({i, std::to_string(100000 + i), "110170023007" + std::to_string(i % 10),
                            true, documents::splitName("นางสาวคนที่" + std::to_string(i) + " นามสกุล"),
                            db::Money::fromUnits(income(i) * 100),
                            db::Money::fromUnits(tax(i) * 100)});
        ReportData data;
        data.dataSets["Attachment"] = documents::withholdingDataSet(rows, {2026, 7, 31, 0, 0, 0});
        headPaymentDocument(data, rows.size());
        const auto drawn = draw(report, data);
        const int sheets = (count + 7) / 8;
        ASSERT_EQ(drawn.info.pages, sheets) << count;
        EXPECT_NEAR(drawn.info.sizes.at(0).width, 841.9, 0.5);  // A4 landscape
        auto line = [&](int i) {
            return std::to_string(i) + " " + documents::groupedTaxNumber(rows[i - 1].taxNumber) +
                   " นางสาว คนที่" + std::to_string(i) + " นามสกุล 31/07/2569 " +
                   printedAmount(income(i)) + " " + printedAmount(tax(i)) + " 1";
        };
        int64_t allIncome = 0, allTax = 0;
        for (int p = 0; p < sheets; ++p) {
            const std::string& page = drawn.pages[p];
            int printed = 0;
            const int64_t pageIncome = pageTotal(page, count, line, income, &printed);
            const int64_t pageTax = pageTotal(page, count, line, tax);
            EXPECT_EQ(printed, std::min(8, count - 8 * p)) << count << " sheet " << p << page;
            allIncome += pageIncome;
            allTax += pageTax;
            expectTexts(
                page,
                {"ใบแนบ ภ.ง.ด.1",
                 "แผ่นที่ " + std::to_string(p + 1) + " ในจำนวน " + std::to_string(sheets) + " แผ่น",
                 "0 9940 00123 45 1", "สาขาที่ 00000", "องค์การบริหารส่วนจังหวัดมาริสโก",
                 "เดือนที่จ่ายเงินได้ " + july + " พ.ศ. 2569",
                 "(ถ้ามี)) " + printedAmount(pageIncome) + " " + printedAmount(pageTax)});
            EXPECT_EQ(hasText(page, " ราย "), p + 1 == sheets) << count << page;
            // Signed as the form is: the payer's name, position and the filing date.
            expectTexts(page, {"ผู้จ่ายเงิน", "ตำแหน่ง", "ยื่นวันที่", "เดือน", "พ.ศ."});
        }
        expectTexts(drawn.pages.back(), {std::to_string(count) + " ราย " +
                                         printedAmount(allIncome) + " " + printedAmount(allTax)});
    }
}

// A number that fails its check is marked on the sheet with the list's words; the others are not.
TEST(ShippedTemplates, WithholdingAttachmentMarksANumberThatFailsItsCheck) {
    const auto report = Template::read(test::shippedTemplate("Pnd1Attachment.fr3"));
    std::vector<documents::WithholdingRow> rows{
        {1, "100001", "1101700230075", false, documents::splitName("นายผิด เลขตรวจ"),
         db::Money::fromUnits(3000000), db::Money::fromUnits(10000)},
        {2, "100002", "1101700230074", true, documents::splitName("นายถูก เลขตรวจ"),
         db::Money::fromUnits(3000000), db::Money::fromUnits(10000)}};
    ReportData data;
    data.dataSets["Attachment"] = documents::withholdingDataSet(rows, {2026, 7, 31, 0, 0, 0});
    headPaymentDocument(data, rows.size());
    const auto drawn = draw(report, data);
    ASSERT_EQ(drawn.info.pages, 1);
    const std::string& page = drawn.pages[0];
    const std::string squeezed = test::squeezed(page);
    const std::string mark = test::squeezed(documents::kBadTaxNumber);
    const size_t marked = squeezed.find(mark);
    ASSERT_NE(marked, std::string::npos) << page;
    EXPECT_EQ(squeezed.find(mark, marked + 1), std::string::npos) << "one row is marked\n" << page;
    EXPECT_LT(squeezed.find(test::squeezed("1 1017 00230 07 5")), marked) << page;
    EXPECT_GT(squeezed.find(test::squeezed("1 1017 00230 07 4")), marked) << page;
}

}  // namespace
