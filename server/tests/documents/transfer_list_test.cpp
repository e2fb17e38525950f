// The month's bank transfer list: the net pay of each of the group's employees, the problems
// that stop the bank's file, and the file read back to the satang, on SQLite and PostgreSQL.
#include "documents/transfer_list.h"

#include <gtest/gtest.h>

#include "exports_fixture.h"

namespace {

using documents::TransferState;
using nlohmann::json;

TEST(TransferState, FromAccountAndNet) {
    const struct {
        std::optional<std::string> banknumber;
        const char* net;
        TransferState state;
    } cases[] = {
        {"1234567890", "1", TransferState::Payable},
        {"123-4-56789-0", "1", TransferState::Payable},        // dashes as printed in the book
        {"123 456 789 012 345", "1", TransferState::Payable},  // 15 digits
        {std::nullopt, "1", TransferState::NoAccount},
        {"", "1", TransferState::NoAccount},
        {" - ", "1", TransferState::NoAccount},
        {"123456789", "1", TransferState::BadAccount},         // 9 digits
        {"1234567890123456", "1", TransferState::BadAccount},  // 16
        {"12345O7890", "1", TransferState::BadAccount},        // a letter O
        {"๑๒๓๔๕๖๗๘๙๐", "1", TransferState::BadAccount},        // Thai digits
        {"1234567890", "0", TransferState::NotPositive},
        {"1234567890", "-0.01", TransferState::NotPositive},
        {std::nullopt, "-5", TransferState::NotPositive},  // never paid, so no problem
    };
    for (const auto& c : cases)
        EXPECT_EQ(documents::transferState(c.banknumber, db::Money::parse(c.net)), c.state)
            << c.banknumber.value_or("(null)") << " " << c.net;
}

class TransferList : public test::ExportsFixture {
  protected:
    void SetUp() override {
        ExportsFixture::SetUp();
        if (IsSkipped()) return;
        setAccount("100001", "123-4-56789-0");
        setAccount("100003", "12345");
        setAccount("100004", " - ");
        // 100001: income and deductions, codes outside the pivot's columns and code 200 among
        // them; 100002: deductions only; 100003, 100004: income only.
        addPayment("202507", "100001", "101", "1000");
        addPayment("202507", "100001", "101", "234.5");
        addPayment("202507", "100001", "150", "5");
        addPayment("202507", "100001", "201", "100");
        addPayment("202507", "100001", "260", "7.75");
        addPayment("202507", "100001", "200", "999");
        addPayment("202507", "100002", "201", "50");
        addPayment("202507", "100003", "101", "300.10");
        addPayment("202507", "100004", "102", "10.25");
        addPayment("202507", "200001", "101", "4000");  // group 02
        addPayment("202506", "100001", "101", "16");    // another month
    }

    void setAccount(const std::string& code, const std::string& banknumber) {
        database.connection().execute("UPDATE employees SET banknumber = :b WHERE code = :c",
                                      {{"b", banknumber}, {"c", code}});
    }

    static std::vector<std::pair<std::string, std::string>> codesAndNets(const json& answer) {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& row : answer["rows"]) out.emplace_back(row["code"], row["net"]);
        return out;
    }
};

TEST_P(TransferList, NetPayOfTheGroupProblemsFirst) {
    auto visit = loggedIn("user1");
    const json answer = visit.getRows("/api/documents/transfer?montid=202507");
    EXPECT_EQ(codesAndNets(answer), (std::vector<std::pair<std::string, std::string>>{
                                        {"100004", "10.25"},    // no account
                                        {"100003", "300.1"},    // a bad one
                                        {"100001", "1131.75"},  // payable
                                        {"100002", "-50"},      // never paid
                                    }));
    EXPECT_EQ(answer["rows"][0]["problem"], "ไม่มีเลขที่บัญชี");
    EXPECT_EQ(answer["rows"][2]["account"], "1234567890");
    EXPECT_EQ(answer["rows"][2]["payable"], true);
    EXPECT_EQ(answer["rows"][2]["problem"], "");
    // The same month in the Buddhist era; group 02 sees its own employee only.
    EXPECT_EQ(codesAndNets(visit.getRows("/api/documents/transfer?montid=256807")),
              codesAndNets(answer));
    EXPECT_EQ(codesAndNets(loggedIn("user2").getRows("/api/documents/transfer?montid=202507")),
              (std::vector<std::pair<std::string, std::string>>{{"200001", "4000"}}));
}

TEST_P(TransferList, TheBanksFileWaitsForEveryProblem) {
    auto visit = loggedIn("user1");
    // Two problems: refused, naming both, and no file.
    auto refused = visit.postJson("/api/documents/transfer/csv",
                                  {{"montid", "202507"}, {"leftOut", {"100004"}}});
    EXPECT_TRUE(refused.value("failed", false)) << refused.dump();
    const std::string text = refused["messages"][0]["text"];
    EXPECT_NE(text.find("100003"), std::string::npos) << text;
    EXPECT_EQ(text.find("100004"), std::string::npos) << text;  // left out already

    // Both left out: the payable row alone, then the count and the total.
    auto answer = visit.post("/api/documents/transfer/csv",
                             {{"montid", "202507"}, {"leftOut", {"100003", "100004"}}});
    ASSERT_TRUE(answer && answer->status == 200);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "text/csv; charset=utf-8");
    EXPECT_EQ(answer->body, "1234567890,1131.75,นายสมชาย ใจดี,100001\r\n1,1131.75\r\n");
}

// The list for signing holds the bank file's rows, waits for the same problems, and totals
// in figures and in words; the organisation, the account it pays from and the group head it.
TEST_P(TransferList, TheListForSigningHoldsTheFilesRows) {
    useShippedTemplate("TransferList.fr3");
    server.writeDataFile("etc/jdata.ini",
                         database.settingsFile() +
                             "\n[ORGANISATION]\nNAME=อบจ.ทดสอบ\nTAX_ID=0994000123451\n"
                             "BANK=ธนาคารออมสิน\nBANK_BRANCH=ทดสอบ\nBANK_ACCOUNT=020 0123456\n");
    auto visit = loggedIn("user1");
    auto refused = visit.postJson("/api/documents/transfer/pdf", {{"montid", "202507"}});
    EXPECT_TRUE(refused.value("failed", false)) << refused.dump();
    EXPECT_FALSE(refused.contains("url"));

    const std::string text = pdfTextOf(visit, "/api/documents/transfer/pdf",
                                       {{"montid", "202507"}, {"leftOut", {"100003", "100004"}}});
    for (const char* expected :
         {"อบจ.ทดสอบ", "ธนาคารออมสิน สาขาทดสอบ บัญชีเงินฝากเลขที่ 020-0-12345-6", "กลุ่ม กองคลัง",
          "ประจำเดือนกรกฎาคม พ.ศ. 2568", "1 100001 นายสมชาย ใจดี 123-4-56789-0 1,131.75",
          "(ตัวอักษร) หนึ่งพันหนึ่งร้อยสามสิบเอ็ดบาทเจ็ดสิบห้าสตางค์", "1 ราย 1,131.75", "ผู้อนุมัติ"})
        EXPECT_TRUE(test::hasText(text, expected)) << expected << "\n" << text;
    EXPECT_FALSE(test::hasText(text, "100003")) << text;
    // One page: its total is the list's, printed once.
    EXPECT_FALSE(test::hasText(text, "รวมหน้านี้")) << text;
}

// Amounts that need rounding to the satang, names that need quoting: read back, the lines add
// up to the last line's total to the satang.
TEST(TransferCsv, ReadsBackToTheSatang) {
    std::vector<documents::TransferRow> rows{
        {"1", "Smith, John", "1111111111", "1111111111", db::Money::parse("0.005"),
         TransferState::Payable},
        {"2", "นาง \"ดี\"", "2222222222", "2222222222", db::Money::parse("1234567.894"),
         TransferState::Payable},
        {"3", "C", "3333333333", "3333333333", db::Money::parse("99999999999.99"),
         TransferState::Payable},
    };
    std::vector<const documents::TransferRow*> filed;
    for (const auto& row : rows) filed.push_back(&row);
    EXPECT_EQ(documents::transferCsv(filed),
              "1111111111,0.01,\"Smith, John\",1\r\n"
              "2222222222,1234567.89,\"นาง \"\"ดี\"\"\",2\r\n"
              "3333333333,99999999999.99,C,3\r\n"
              "3,100001234567.89\r\n");
}

INSTANTIATE_TEST_SUITE_P(Engines, TransferList,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
