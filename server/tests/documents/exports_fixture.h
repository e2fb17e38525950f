#pragma once
// The two groups' ledger (support/two_groups.h) with payment rows added by the export tests.
#include <string>
#include <vector>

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
};

}  // namespace test
