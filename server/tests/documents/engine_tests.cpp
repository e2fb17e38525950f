// The engine end to end: our own small templates drawn to PDF and read back.
#include <gtest/gtest.h>

#include "documents/fixtures.h"
#include "documents/pdf.h"
#include "support/temp_folder.h"

namespace {

using documents::PdfWriter;
using documents::ReportData;
using documents::Template;

ReportData people(int count) {
    ReportData data;
    auto& set = data.dataSets["frxDBDataset1"] = test::dataSet({"code", "name", "salary"}, {});
    for (int i = 1; i <= count; ++i) {
        set.rows.push_back({db::Value{int64_t{i}}, db::Value{"พนักงาน " + std::to_string(i)},
                            db::Value{db::Money::fromUnits(i == 2 ? 0 : i * 12345'6700)}});
    }
    data.variable = [](const std::string& name) -> std::optional<std::string> {
        if (name == "Organisation") return "อบจ.มาริสโก";
        return std::nullopt;
    };
    data.runTime = test::runTime();
    return data;
}

TEST(Engine, DrawsAListWithHeadersFootersAndSums) {
    test::TempFolder folder;
    const auto file = folder.path() / "list.pdf";
    const auto report = Template::read(test::testTemplate("list.fr3"));
    auto data = people(3);
    PdfWriter writer(file);
    writer.add(report, data);
    writer.finish();
    EXPECT_EQ(writer.pages(), 1);

    const auto info = test::pdfInfo(file);
    EXPECT_EQ(info.pages, 1);
    EXPECT_NEAR(info.width, 595.3, 0.5);  // A5 landscape
    EXPECT_NEAR(info.height, 419.5, 0.5);
    EXPECT_NE(info.fonts.find("Laksaman"), std::string::npos) << info.fonts;
    EXPECT_NE(info.fonts.find("yes yes"), std::string::npos) << "embedded subset" << info.fonts;

    const std::string text = test::pdfText(file);
    for (const char* expected : {"รายชื่อพนักงาน อบจ.มาริสโก", "หน้า 1 / 1 วันที่ 14/12/2569", "ลำดับ",
                                 "เงินเดือน", "พนักงาน 1", "12,345.67", "พนักงาน 3", "37,037.01",
                                 "รวมสุทธิ", "49,382.68", "ไม่มี จบ", "พิมพ์เวลา 09:30:05"}) {
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    }
    EXPECT_EQ(text.find("0.00"), std::string::npos) << "a zero salary prints blank\n" << text;
    EXPECT_EQ(data.dataSets["frxDBDataset1"].current, 2u);
}

}  // namespace
