// The tax year's tab on SQLite and PostgreSQL: each employee's 40(1) income, tax and
// contributions of the year against the database, the yearly attachment and the certificates read
// back from their PDFs, and the certificate numbers kept from one print to the next.
#include <gtest/gtest.h>

#include "documents/exports_fixture.h"

namespace {

using nlohmann::json;

class TaxYear : public test::ExportsFixture {
  protected:
    void SetUp() override {
        ExportsFixture::SetUp();
        if (IsSkipped()) return;
        auto& c = database.connection();
        // 107 an income the law exempts, 206 the tax, the funds marked; 150 is in no catalogue
        // (income by its kind).
        const struct {
            const char* lcode;
            const char* mark;
        } items[] = {{"107", "none"},
                     {"206", nullptr},
                     {"209", "pension"},
                     {"231", "provident"},
                     {"232", "social"}};
        for (const auto& item : items)
            c.execute(
                "INSERT INTO datalist (lcode, lname, cstat, taxmark) VALUES (:lcode, "
                ":lcode, :cstat, " +
                    std::string(item.mark ? ":mark" : "NULL") + ")",
                item.mark ? db::Params{{"lcode", std::string(item.lcode)},
                                       {"cstat", true},
                                       {"mark", std::string(item.mark)}}
                          : db::Params{{"lcode", std::string(item.lcode)}, {"cstat", true}});
        c.execute(
            "UPDATE employees SET taxid = '3100600109821', address = :a WHERE code = '100001'",
            {{"a", std::string("99/1 หมู่ 5 ตำบลในเมือง อำเภอเมือง จังหวัดมาริสโก 30000")}});
        c.execute("UPDATE employees SET idcard = '1101700230074' WHERE code = '100002'");
        c.execute("UPDATE employees SET idcard = '1101700230075' WHERE code = '100003'");
        for (int month = 1; month <= 12; ++month) {
            char key[16];
            std::snprintf(key, sizeof key, "2025%02d", month);
            addPayment(key, "100001", "101", "30000");
            addPayment(key, "100001", "206", "208.33");
            addPayment(key, "100001", "209", "900");
            addPayment(key, "100002", "101", "12000");  // paid, never taxed
            addPayment(key, "100002", "231", "600");
            addPayment(key, "100002", "232", "750");
            addPayment(key, "100004", "101", "20000");  // moves to group 02 in July
        }
        addPayment("202512", "100001", "206", "0.04");  // a second tax row in a month
        addPayment("202505", "100001", "107", "5000");  // exempt
        addPayment("202503", "100001", "150", "500");
        addPayment("202412", "100001", "101", "30000");  // other years
        addPayment("202601", "100001", "101", "30000");
        addPayment("202501", "100003", "101", "15000");
        addPayment("202501", "100003", "206", "100");
        addPayment("202501", "200001", "101", "50000");  // group 02
        addPayment("202501", "200001", "206", "1000");
        addPayment("202502", "200002", "201", "500");  // no 40(1) income, no tax: not listed
        c.execute("UPDATE employees SET groupdata = '02' WHERE code = '100004'");
    }

    static std::vector<std::string> lines(const json& answer) {
        std::vector<std::string> out;
        for (const auto& row : answer["rows"])
            out.push_back(
                std::to_string(row["sequence"].get<int>()) + " " + row["code"].get<std::string>() +
                " " + row["taxNumber"].get<std::string>() + " " + row["income"].get<std::string>() +
                " " + row["tax"].get<std::string>() + " " + row["pensionFund"].get<std::string>() +
                " " + row["providentFund"].get<std::string>() + " " +
                row["socialSecurity"].get<std::string>() +
                (row["taxNumberValid"] == true ? "" : " !"));
        return out;
    }

    // The employee's sum of the year's items, straight from the database.
    std::string summed(const std::string& code, const std::string& lcodes) {
        return database.connection()
            .query(
                "SELECT COALESCE(SUM(money), 0) AS m FROM payment WHERE code = :code AND "
                "montid >= '202501' AND montid <= '202512' AND lcode IN (" +
                    lcodes + ")",
                {{"code", code}})
            .rows.at(0)
            .money("m")
            .toString();
    }

    void useOrganisation() {
        server.writeDataFile("etc/jdata.ini",
                             database.settingsFile() +
                                 "\n[ORGANISATION]\nNAME=อบจ.ทดสอบ\nTAX_ID=0994000123451\n"
                                 "BRANCH=00000\nADDRESS=999 ถนนมิตรภาพ อำเภอเมือง\n");
    }

    int64_t count(const std::string& sql) {
        return database.connection().query("SELECT COUNT(*) AS n " + sql).rows.at(0).integer("n");
    }
};

TEST_P(TaxYear, TheYearsFiguresOfEachEmployeeOfTheGroup) {
    auto visit = loggedIn("user1");
    const json answer = visit.getRows("/api/tax/year?year=2568");
    EXPECT_EQ(lines(answer), (std::vector<std::string>{
                                 "1 100001 3100600109821 360500 2500 10800 0 0",
                                 "2 100002 1101700230074 144000 0 0 7200 9000",
                                 "3 100003 1101700230075 15000 100 0 0 0 !",
                             }));
    // Against the database: the income items as marked, every tax row.
    EXPECT_EQ(answer["rows"][0]["income"], summed("100001", "'101', '150'"));
    EXPECT_EQ(answer["rows"][0]["tax"], summed("100001", "'206'"));
    EXPECT_EQ(answer["rows"][1]["income"], summed("100002", "'101'"));
    EXPECT_EQ(answer["rows"][0]["title"], "นาย");
    EXPECT_EQ(answer["rows"][0]["surname"], "ใจดี");
    EXPECT_EQ(answer["rows"][0]["address"], "99/1 หมู่ 5 ตำบลในเมือง อำเภอเมือง จังหวัดมาริสโก 30000");
    EXPECT_EQ(answer["rows"][2]["note"], "เลขประจำตัวผู้เสียภาษีไม่ถูกต้องตามหลักเลขตรวจสอบ");
    EXPECT_TRUE(answer["rows"][0]["certificate"].is_null());
    // The same year named in its Gregorian form; the employee who moved is group 02's, with the
    // whole year.
    EXPECT_EQ(visit.getRows("/api/tax/year?year=2025"), answer);
    EXPECT_EQ(lines(loggedIn("user2").getRows("/api/tax/year?year=2568")),
              (std::vector<std::string>{"1 100004 3100000000022 240000 0 0 0 0 !",
                                        "2 200001 1200000000033 50000 1000 0 0 0 !"}));
    EXPECT_TRUE(visit.getRows("/api/tax/year?year=2570")["rows"].empty());
    for (const char* year : {"", "25x8", "1800", "99999"})
        EXPECT_EQ(visit.get(std::string("/api/tax/year?year=") + year)->status, 400) << year;

    // An exempt item marked as income by the administrator counts from then on.
    auto admin = loggedIn("admin");
    const auto item = database.connection()
                          .query("SELECT rowver FROM datalist WHERE lcode = '107'")
                          .rows.at(0)
                          .integer("rowver");
    const json saved = admin.postJson(
        "/api/catalogue/save",
        {{"key", "107"},
         {"rowver", item},
         {"values", {{"lcode", "107"}, {"lname", "107"}, {"cstat", true}, {"taxmark", "income"}}}});
    EXPECT_EQ(saved["row"]["taxmark"], "income") << saved.dump();
    EXPECT_EQ(visit.getRows("/api/tax/year?year=2568")["rows"][0]["income"], "365500");
    EXPECT_EQ(admin
                  .post("/api/catalogue/save",
                        {{"key", "107"},
                         {"rowver", item + 1},
                         {"values", {{"lcode", "107"}, {"cstat", true}, {"taxmark", "salary"}}}})
                  ->status,
              400);
    // The catalogue shows each item's mark as the forms read it.
    std::map<std::string, std::string> marks;
    const json catalogue = admin.getJson("/api/catalogue");
    for (const auto& row : catalogue["rows"]) marks[row["lcode"]] = row["taxmark"];
    EXPECT_EQ(marks["101"], "income");
    EXPECT_EQ(marks["201"], "none");
    EXPECT_EQ(marks["209"], "pension");
    EXPECT_EQ(marks["232"], "social");
}

TEST_P(TaxYear, TheExportHasTheGridsColumnsAndTheYearsAmounts) {
    auto visit = loggedIn("user1");
    const auto sheet = exported(visit, "/api/tax/year/export",
                                {{"year", "2568"}, {"order", {"100002", "100001"}}});
    ASSERT_GE(sheet.rows.size(), 4u);
    const auto titles = sheet.texts(1);
    EXPECT_EQ(titles[1], "เลขประจำตัวผู้เสียภาษีอากร");
    EXPECT_EQ(titles[6], "จำนวนเงินได้ที่จ่ายทั้งปี");
    EXPECT_EQ(sheet.texts(2)[3], "Anna");
    EXPECT_EQ(sheet.texts(3)[6], "360500");
}

// The attachment as the form: the payer at the head of the sheet, every line with its name
// and address, a failing number marked, the sheet's and the attachment's totals.
TEST_P(TaxYear, TheAttachmentReadsBackFromItsPdf) {
    useShippedTemplate("Pnd1kAttachment.fr3");
    useOrganisation();
    auto visit = loggedIn("user1");
    const std::string text = pdfTextOf(visit, "/api/tax/year/pdf", {{"year", "2568"}});
    for (const char* expected :
         {"ใบแนบ ภ.ง.ด.1ก", "แผ่นที่ 1 ในจำนวน 1 แผ่น", "0 9940 00123 45 1", "สาขาที่ 00000", "อบจ.ทดสอบ",
          "ประจำปีภาษี 2568",
          // Each line: the name above the figures, the address below them.
          "นาย สมชาย ใจดี 1 3 1006 00109 82 1 360,500.00 2,500.00 1",
          "ที่อยู่ 99/1 หมู่ 5 ตำบลในเมือง อำเภอเมือง จังหวัดมาริสโก 30000",
          "Anna O'Brien 2 1 1017 00230 07 4 144,000.00 0.00 1",
          "* Sale 50% off_now [A] 3 1 1017 00230 07 5 15,000.00 100.00 1",
          "* เลขประจำตัวผู้เสียภาษีอากรไม่ถูกต้องตามหลักเลขตรวจสอบ", "3 ราย 519,500.00 2,600.00"})
        EXPECT_TRUE(test::hasText(text, expected)) << expected << "\n" << text;
}

// Copies 1 and 2 of each certificate; a number once given stays with its employee, the next
// employee gets the next number of the year, whichever group's clerk prints.
TEST_P(TaxYear, CertificatesKeepTheirNumbersAcrossPrints) {
    useShippedTemplate("Certificate50.fr3");
    useOrganisation();
    auto visit = loggedIn("user1");
    const json one = {{"year", "2568"}, {"codes", {"100002"}}, {"issued", "2026-07-15"}};
    const std::string first = pdfTextOf(visit, "/api/tax/year/certificates", one);
    EXPECT_EQ(first.find("ฉบับที่ 2"), first.rfind("ฉบับที่ 2")) << "one employee, two copies";
    for (const char* expected :
         {"ฉบับที่ 1", "ฉบับที่ 2", "เล่มที่ 2568", "เลขที่ 1", "อบจ.ทดสอบ", "999 ถนนมิตรภาพ อำเภอเมือง",
          "0 9940 00123 45 1", "Anna O'Brien", "1 1017 00230 07 4", "ลำดับที่ 2 ในแบบ",
          "40 (1) 2568 144,000.00 0.00", "ศูนย์บาทถ้วน", "กองทุนประกันสังคม 9,000.00 บาท", "7,200.00 บาท",
          "15 กรกฎาคม 2569", "ประทับตรานิติบุคคล"})
        EXPECT_TRUE(test::hasText(first, expected)) << expected << "\n" << first;

    // Everyone of the year: 100002 keeps 1, the others get 2 and 3 in the attachment's order.
    const std::string all = pdfTextOf(visit, "/api/tax/year/certificates", {{"year", "2568"}});
    for (const char* expected :
         {"เลขที่ 2", "สมชาย ใจดี", "ลำดับที่ 1 ในแบบ", "360,500.00 2,500.00", "สองพันห้าร้อยบาทถ้วน",
          "เงินที่จ่ายเข้า กบข./กสจ./กองทุนสงเคราะห์ครูโรงเรียนเอกชน 10,800.00 บาท"})
        EXPECT_TRUE(test::hasText(all, expected)) << expected << "\n" << all;
    std::vector<json> numbers;
    const json listed = visit.getRows("/api/tax/year?year=2568");
    for (const auto& row : listed["rows"]) numbers.push_back(row["certificate"]);
    EXPECT_EQ(numbers, (std::vector<json>{2, 1, 3}));

    // Group 02's clerk numbers on; a print again gives no number and records nothing.
    auto other = loggedIn("user2");
    pdfTextOf(other, "/api/tax/year/certificates", {{"year", "2568"}});
    pdfTextOf(visit, "/api/tax/year/certificates", {{"year", "2568"}});
    const auto given = database.connection().query(
        "SELECT code, certno, groupdata FROM taxcert WHERE taxyear = 2025 ORDER BY certno");
    std::vector<std::string> stored;
    for (const auto& row : given.rows)
        stored.push_back(row.text("code") + " " + std::to_string(row.integer("certno")) + " " +
                         row.text("groupdata"));
    EXPECT_EQ(stored, (std::vector<std::string>{"100002 1 01", "100001 2 01", "100003 3 01",
                                                "100004 4 02", "200001 5 02"}));
    EXPECT_EQ(count("FROM changelog WHERE action = 'taxcert.issue'"), 3);
    EXPECT_EQ(count("FROM changelog WHERE action = 'taxcert.issue' AND groupdata = '01' AND "
                    "newvalues LIKE '%\"count\":2%'"),
              1);
    // Another year numbers from 1 again.
    pdfTextOf(visit, "/api/tax/year/certificates", {{"year", "2024"}});
    EXPECT_EQ(count("FROM taxcert WHERE taxyear = 2024 AND code = '100001' AND certno = 1"), 1);
}

// Another group's employees are nobody's here; a malformed date is refused before any number is
// given.
TEST_P(TaxYear, CertificatesOfNobodyOrOnABadDateGiveNoNumber) {
    useShippedTemplate("Certificate50.fr3");
    auto visit = loggedIn("user1");
    const json refused =
        visit.postJson("/api/tax/year/certificates", {{"year", "2568"}, {"codes", {"200001"}}});
    EXPECT_EQ(
        test::boxesIn(refused),
        (std::vector<std::pair<std::string, std::string>>{{"information", "ไม่มีผู้มีเงินได้ในปีภาษีนี้"}}));
    for (const char* issued : {"2026-02-29", "2026-13-01", "15/07/2569", "2026-07-15x"})
        EXPECT_EQ(visit.post("/api/tax/year/certificates", {{"year", "2568"}, {"issued", issued}})
                      ->status,
                  400)
            << issued;
    EXPECT_EQ(count("FROM taxcert"), 0);
}

// The address is saved like every other column of the record: versioned, and in the history.
TEST_P(TaxYear, TheAddressIsSavedWithTheRecordsHistory) {
    auto visit = loggedIn("user1");
    const json saved = visit.postJson(
        "/api/personnel/save", {{"key", "100002"},
                                {"inserting", false},
                                {"rowver", employeeVersion("100002")},
                                {"values", {{"address", "1 ถนนราชดำเนิน กรุงเทพมหานคร 10200"}}}});
    EXPECT_EQ(saved["row"]["address"], "1 ถนนราชดำเนิน กรุงเทพมหานคร 10200") << saved.dump();
    EXPECT_EQ(count("FROM changelog WHERE action = 'employee.save' AND rowkey = '100002' AND "
                    "newvalues LIKE '%ถนนราชดำเนิน%'"),
              1);
    // A save from a version read before refuses, as everywhere.
    const json stale =
        visit.postJson("/api/personnel/save", {{"key", "100002"},
                                               {"inserting", false},
                                               {"rowver", employeeVersion("100002") - 1},
                                               {"values", {{"address", "elsewhere"}}}});
    EXPECT_TRUE(stale.value("failed", false)) << stale.dump();
}

INSTANTIATE_TEST_SUITE_P(Engines, TaxYear,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
