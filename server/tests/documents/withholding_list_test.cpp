// The month's withholding-tax attachment: who had tax withheld, under which number, their
// income and tax, names split as the form writes them; on SQLite and PostgreSQL.
#include "documents/withholding_list.h"

#include <gtest/gtest.h>

#include "exports_fixture.h"

namespace {

using nlohmann::json;

// A title is recognised by how the name begins, with or without a space after it. นาง is also the
// start of นางสาว, so the longer title has to win: นางสาวประภาพรรณ์ must not come out as นาง plus
// สาวประภาพรรณ์. Doubled and trailing spaces vanish, a single word becomes the first name, and an
// empty name gives three empty parts.
TEST(WithholdingNames, TitleFirstNameAndSurname) {
    const struct {
        const char* name;
        const char* title;
        const char* first;
        const char* surname;
    } cases[] = {
        {"นายสมชาย ใจดี", "นาย", "สมชาย", "ใจดี"},
        {"นางสาวประภาพรรณ์ เฉลิมพระเกียรติวงศ์ศักดิ์", "นางสาว", "ประภาพรรณ์", "เฉลิมพระเกียรติวงศ์ศักดิ์"},
        {"นาง สมศรี  มีสุข ", "นาง", "สมศรี", "มีสุข"},
        {"ว่าที่ร้อยตรีสมหมาย ทองดี", "ว่าที่ร้อยตรี", "สมหมาย", "ทองดี"},
        {"Anna O'Brien", "", "Anna", "O'Brien"},
        {"สมชาย", "", "สมชาย", ""},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        // The cases share one test, so each expectation prints the name that failed.
        const auto name = documents::splitName(c.name);
        EXPECT_EQ(name.title, c.title) << c.name;
        EXPECT_EQ(name.first, c.first) << c.name;
        EXPECT_EQ(name.surname, c.surname) << c.name;
    }
}

class WithholdingList : public test::ExportsFixture {
  protected:
    void SetUp() override {
        ExportsFixture::SetUp();
        // A skip inside the base SetUp returns from that function alone, so this check keeps the
        // lines below from using a database that was not set up.
        if (IsSkipped()) return;
        auto& connection = database.connection();
        // 100001 keeps a right tax number of its own; 100002 has only a card number, right;
        // 100003 a card number that fails its check.
        connection.execute("UPDATE employees SET taxid = '3100600109821' WHERE code = '100001'");
        connection.execute("UPDATE employees SET idcard = '1101700230074' WHERE code = '100002'");
        // One digit apart from the number above. Weighting the first twelve digits 13 down to 2
        // gives 139; 139 mod 11 is 7 and 11 - 7 = 4, so the ending 4 passes and 5 fails.
        connection.execute("UPDATE employees SET idcard = '1101700230075' WHERE code = '100003'");
        addPayment("202507", "100001", "101", "30000");
        addPayment("202507", "100001", "150", "500");  // income without a pivot column
        addPayment("202507", "100001", "206", "1200.50");
        // Neither income nor tax: 100001 still shows 30500 (30000 + 500) and 1200.5.
        addPayment("202507", "100001", "201", "700");
        addPayment("202507", "100002", "206", "75");  // tax without income
        addPayment("202507", "100003", "101", "15000");
        addPayment("202507", "100003", "206", "0.25");
        addPayment("202507", "100004", "101", "9000");  // no tax: not on the form
        addPayment("202507", "200001", "206", "999");   // group 02
        addPayment("202506", "100002", "206", "80");    // another month
    }

    // Flattens each row to one string, so a single comparison covers order, values and number of
    // rows. The bars show where the name was split, and a closing " !" marks a tax number that
    // failed its check.
    static std::vector<std::string> lines(const json& answer) {
        std::vector<std::string> out;
        for (const auto& row : answer["rows"])
            out.push_back(
                std::to_string(row["sequence"].get<int>()) + " " + row["code"].get<std::string>() +
                " " + row["taxNumber"].get<std::string>() + " " + row["title"].get<std::string>() +
                "|" + row["first"].get<std::string>() + "|" + row["surname"].get<std::string>() +
                " " + row["paid"].get<std::string>() + " " + row["income"].get<std::string>() +
                " " + row["tax"].get<std::string>() + " " + row["condition"].get<std::string>() +
                (row["taxNumberValid"] == true ? "" : " !"));
        return out;
    }
};

TEST_P(WithholdingList, TheGroupsTaxOfTheMonthFailingNumbersFirst) {
    auto visit = loggedIn("user1");
    const json answer = visit.getRows("/api/documents/withholding?montid=202507");
    EXPECT_EQ(answer["paid"], "2025-07-31");
    // 100003 leads because its number fails; the others follow by code, not by number, as
    // 3100600109821 stands before 1101700230074. Without a title, the first word is the first name
    // and all the rest the surname.
    EXPECT_EQ(lines(answer),
              (std::vector<std::string>{
                  "1 100003 1101700230075 |Sale|50% off_now [A] 2025-07-31 15000 0.25 1 !",
                  "2 100001 3100600109821 นาย|สมชาย|ใจดี 2025-07-31 30500 1200.5 1",
                  "3 100002 1101700230074 |Anna|O'Brien 2025-07-31 0 75 1",
              }));
    // A date paid as typed; the month in the Buddhist era; group 02 its own.
    EXPECT_EQ(visit.getRows(
                  "/api/documents/withholding?montid=256807&paid=2025-07-25")["rows"][0]["paid"],
              "2025-07-25");
    EXPECT_EQ(lines(loggedIn("user2").getRows("/api/documents/withholding?montid=202507")).size(),
              1u);
    // Not a leap year, no such month, day first with a Buddhist year, and a month and day without
    // leading zeros.
    for (const char* paid : {"2025-02-29", "2025-13-01", "25/07/2568", "2025-7-1"})
        EXPECT_EQ(
            visit.get(std::string("/api/documents/withholding?montid=202507&paid=") + paid)->status,
            400)
            << paid;
    EXPECT_EQ(visit.get("/api/documents/withholding?montid=202402&paid=2024-02-29")->status, 200);
}

// The income is 40(1) income as the catalogue marks it: an income item marked as not assessable
// is left out, as the yearly forms leave it out.
TEST_P(WithholdingList, AnIncomeItemMarkedNotAssessableIsNotIncomeOnTheForm) {
    database.connection().execute(
        "INSERT INTO datalist (lcode, lcase, lname, lsname, cstat, taxmark) "
        "VALUES ('150', 1, 'ค่าเดินทาง', 'ค่าเดินทาง', :cstat, 'none')",
        {{"cstat", true}});
    const auto shown = lines(loggedIn("user1").getRows("/api/documents/withholding?montid=202507"));
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[1], "2 100001 3100600109821 นาย|สมชาย|ใจดี 2025-07-31 30000 1200.5 1");
    EXPECT_EQ(shown[0], "1 100003 1101700230075 |Sale|50% off_now [A] 2025-07-31 15000 0.25 1 !");
}

// The form names the organisation from the settings file; a tax number there that fails its
// check still prints, with a warning box.
TEST_P(WithholdingList, TheFormNamesTheOrganisationFromTheSettings) {
    useShippedTemplate("Pnd1Attachment.fr3");
    auto visit = loggedIn("user1");
    const json body = {{"montid", "202507"}, {"paid", "2025-08-01"}};
    for (const auto& [taxId, warned] : std::vector<std::pair<std::string, bool>>{
             {"0994000123451", false}, {"0994000123452", true}}) {
        server.writeDataFile("etc/jdata.ini", database.settingsFile() +
                                                  "\n[ORGANISATION]\nNAME=อบจ.ทดสอบ\nTAX_ID=" +
                                                  taxId + "\nBRANCH=00001\n");
        json answer;
        const std::string text = pdfTextOf(visit, "/api/documents/withholding/pdf", body, &answer);
        const std::string grouped = taxId.substr(0, 1) + " " + taxId.substr(1, 4) + " " +
                                    taxId.substr(5, 5) + " " + taxId.substr(10, 2) + " " +
                                    taxId.substr(12);
        for (const std::string& expected :
             {std::string("ใบแนบ ภ.ง.ด.1"), grouped, std::string("สาขาที่ 00001"),
              std::string("อบจ.ทดสอบ"), std::string("เดือนที่จ่ายเงินได้ กรกฎาคม พ.ศ. 2568"),
              std::string("1 1 1017 00230 07 5 Sale 50% off_now [A] 01/08/2568 15,000.00 0.25 1"),
              std::string("2 3 1006 00109 82 1 นาย สมชาย ใจดี 01/08/2568 30,500.00 1,200.50 1"),
              std::string("3 ราย 45,500.00 1,275.75")})
            EXPECT_TRUE(test::hasText(text, expected)) << expected << "\n" << text;
        EXPECT_EQ(answer.contains("messages"), warned) << answer.dump();
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, WithholdingList,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
