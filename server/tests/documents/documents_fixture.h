#pragma once
// The two groups' ledger with January 2024 payments for the documents: incomes and deductions
// of some of group "01"'s employees, one of group "02", an item the catalogue lacks and the
// item 200, which is neither income nor deduction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/report/report.h"
#include "support/two_groups.h"
#include "web/row_json.h"

namespace test {

class DocumentsFixture : public TwoGroupsFixture {
  protected:
    void SetUp() override {
        TwoGroupsFixture::SetUp();
        if (IsSkipped()) return;
        database.connection().execute("UPDATE employees SET salary = 25000 WHERE code = '100001'");
        addPayment("202401", "100001", "101", "25000");
        addPayment("202401", "100001", "102", "1500.25");
        addPayment("202401", "100001", "201", "750.5");
        addPayment("202401", "100001", "200", "99");  // neither income nor deduction
        addPayment("202401", "100001", "150", "11");  // not in the catalogue
        addPayment("202401", "100001", "250", "22");  // not in the catalogue
        addPayment("202401", "100002", "101", "18000");
        addPayment("202401", "100002", "202", "300");
        addPayment("202401", "200001", "101", "31000");
        addPayment("202402", "100001", "101", "26000");
    }

    void addPayment(const std::string& montid, const std::string& code, const std::string& lcode,
                    const char* money) {
        database.connection().execute(
            "INSERT INTO payment (montid, code, lcode, money, insertBy) VALUES (:montid, :code, "
            ":lcode, :money, 'x')",
            {{"montid", montid},
             {"code", code},
             {"lcode", lcode},
             {"money", db::Money::parse(money)}});
    }

    // One field of every row, as JSON text ("null" for a null).
    static std::vector<std::string> column(const documents::DataSet& set,
                                           const std::string& field) {
        std::vector<std::string> out;
        const auto at = std::find(set.fields.begin(), set.fields.end(), field) - set.fields.begin();
        EXPECT_LT(static_cast<size_t>(at), set.fields.size()) << "no field " << field;
        if (static_cast<size_t>(at) >= set.fields.size()) return out;
        for (const auto& row : set.rows) out.push_back(web::valueToJson(row[at]).dump());
        return out;
    }
};

}  // namespace test
