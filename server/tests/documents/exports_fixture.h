#pragma once
// The two groups' ledger (support/two_groups.h) with payment rows added by the export tests.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "documents/fixtures.h"
#include "documents/pdf.h"
#include "support/temp_folder.h"
#include "support/two_groups.h"
#include "support/xlsx_reader.h"

namespace test {

class ExportsFixture : public TwoGroupsFixture {
  protected:
    // The workbook of an export call, read back; fails the test when the answer is no workbook.
    XlsxSheet exported(Visit& visit, const std::string& path, const nlohmann::json& body) {
        auto answer = visit.post(path, body);
        EXPECT_TRUE(answer && answer->status == 200);
        if (!answer ||
            answer->get_header_value("Content-Type").find("spreadsheetml") == std::string::npos) {
            ADD_FAILURE() << (answer ? answer->body : "no answer");
            return {};
        }
        return XlsxFile(answer->body).sheet();
    }

    // The program's own template in the test server's report folder.
    void useShippedTemplate(const std::string& name) {
        std::ifstream file(shippedTemplate(name), std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        server.writeDataFile("report/" + name, text.str());
    }

    // The text of the PDF that a document call made, as the session reads it; empty (and the
    // test failed) when the call made none. `answer` receives the call's answer.
    std::string pdfTextOf(Visit& visit, const std::string& path, const nlohmann::json& body,
                          nlohmann::json* answer = nullptr) {
        const nlohmann::json made = visit.postJson(path, body);
        if (answer) *answer = made;
        if (!made.contains("url")) {
            ADD_FAILURE() << made.dump();
            return {};
        }
        auto pdf = visit.get(made["url"].get<std::string>());
        EXPECT_TRUE(pdf && pdf->status == 200);
        TempFolder folder;
        const auto file = folder.path() / "document.pdf";
        std::ofstream(file, std::ios::binary) << (pdf ? pdf->body : "");
        return pdfText(file);
    }
};

}  // namespace test
