// libFuzzer target: any bytes as a template. Reading either succeeds or throws TemplateError;
// a template that reads is laid out over a few rows, which must end (no drawing: that is
// cairo's and pango's, not the reader's).
#include <cstddef>
#include <cstdint>

#include "documents/report/layout.h"
#include "documents/report/report.h"

namespace {

documents::ReportData smallData() {
    documents::ReportData data;
    for (const char* name : {"frxDBDataset1", "frxDBDataset2", "frxDBDataset4", "frxDBDataset6"}) {
        auto& set = data.dataSets[name];
        set.fields = {"code", "name", "money", "lname", "101"};
        for (int i = 0; i < 3; ++i) {
            set.rows.push_back({db::Value{int64_t{i % 2}}, db::Value{std::string("ชื่อ")},
                                db::Value{db::Money::fromUnits(i * 12345)},
                                db::Value{std::string(i ? "ข" : "ก")}, db::Value{}});
        }
    }
    data.dataSets["frxDBDataset2"].master = "frxDBDataset1";
    data.dataSets["frxDBDataset2"].linkField = "code";
    data.variable = [](const std::string& name) -> std::optional<std::string> {
        if (name == "UserName") return "01";
        return std::nullopt;
    };
    data.runTime = {2026, 12, 14, 9, 30, 0};
    return data;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    try {
        const auto report =
            documents::Template::parse({reinterpret_cast<const char*>(bytes), size});
        auto data = smallData();
        try {
            documents::report::layOut(report, data);
        } catch (const documents::TemplateError&) {
            __builtin_trap();  // reading is the only place that refuses a template
        } catch (const std::runtime_error&) {
            // a report longer than the page limit
        }
    } catch (const documents::TemplateError&) {
    }
    return 0;
}
