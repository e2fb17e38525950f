// The month's withholding through the API on SQLite and PostgreSQL: the year so far against the
// database, the method's figures on each declaration, the apply through the payment rows' own
// write (a stale line refused, one record for the batch, an over-withholding only when chosen),
// and the declaration saved with its version.
#include <gtest/gtest.h>

#include "support/two_groups.h"

namespace {

using nlohmann::json;

class MonthTax : public test::TwoGroupsFixture {
  protected:
    void SetUp() override {
        TwoGroupsFixture::SetUp();
        if (IsSkipped()) return;
        server.setToday(db::DateTime{2026, 12, 10, 9, 0, 0});
        auto& c = database.connection();
        for (const char* lcode : {"206", "209"})
            c.execute(
                "INSERT INTO datalist (lcode, lname, cstat, taxmark) VALUES (:lcode, :lcode, " +
                    c.dialect().boolean(true) + ", " +
                    (std::string(lcode) == "209" ? "'pension'" : "NULL") + ")",
                {{"lcode", std::string(lcode)}});
        for (int month = 1; month <= 12; ++month) {
            char key[16];
            std::snprintf(key, sizeof key, "2026%02d", month);
            addPayment(key, "100001", "101", "30000");
            addPayment(key, "100001", "206", "208.33");
            addPayment(key, "100002", "101", "12000");
            if (month < 12) addPayment(key, "100002", "206", "100");  // withheld, never due
            addPayment(key, "200001", "101", "90000");                // group 02
        }
        addPayment("202512", "100001", "101", "99999");  // another year
    }

    std::map<std::string, json> linesOf(test::Visit& visit, const std::string& month) {
        std::map<std::string, json> lines;
        const json answer = visit.getRows("/api/tax/month?montid=" + month);
        for (const auto& row : answer["rows"]) lines[row["code"].get<std::string>()] = row;
        return lines;
    }

    std::string taxOf(const std::string& code, const std::string& month) {
        return database.connection()
            .query(
                "SELECT COALESCE(SUM(money), 0) AS m FROM payment WHERE code = :code AND "
                "montid = :montid AND lcode = '206'",
                {{"code", code}, {"montid", month}})
            .rows.at(0)
            .money("m")
            .toString();
    }

    int64_t records(const std::string& action) {
        return database.connection()
            .query("SELECT COUNT(*) AS n FROM changelog WHERE action = :a", {{"a", action}})
            .rows.at(0)
            .integer("n");
    }

    static json chosen(const std::map<std::string, json>& lines) {
        json rows = json::array();
        for (const auto& [code, line] : lines)
            rows.push_back({{"code", code}, {"stamp", line["stamp"]}});
        return rows;
    }
};

TEST_P(MonthTax, TheMonthsFiguresFromTheYearSoFar) {
    auto visit = loggedIn("user1");
    auto december = linesOf(visit, "202612");
    ASSERT_EQ(december.size(), 2u) << "group 01 only, the employee who moved not paid";
    const json& first = december["100001"];
    EXPECT_EQ(first["incomeBefore"], "330000");
    EXPECT_EQ(first["taxBefore"], "2291.63");
    EXPECT_EQ(first["expectedTax"], "2500");
    EXPECT_EQ(first["computed"], "208.37");  // December settles the year to the satang
    EXPECT_EQ(first["entered"], "208.33");
    EXPECT_EQ(first["difference"], "0.04");
    EXPECT_EQ(first["settles"], true);
    // The year so far against the database.
    EXPECT_EQ(first["incomeBefore"], database.connection()
                                         .query("SELECT SUM(money) AS m FROM payment WHERE code = "
                                                "'100001' AND lcode = '101' AND montid >= '202601' "
                                                "AND montid <= '202611'")
                                         .rows.at(0)
                                         .money("m")
                                         .toString());
    const json& second = december["100002"];
    EXPECT_EQ(second["computed"], "-1100");  // over-withheld: shown, a refund if chosen
    EXPECT_EQ(second["entered"], "0");
    // June: seven payments left.
    const json june = linesOf(visit, "202606")["100001"];
    EXPECT_EQ(june["paymentsLeft"], 7);
    EXPECT_EQ(june["expectedIncome"], "360000");
    EXPECT_EQ(june["computed"], "208.34");  // (2,500 - 1,041.65) / 7
    EXPECT_EQ(june["settles"], false);
    // The per-person figure; another group's employee is nobody's here.
    EXPECT_EQ(visit.getJson("/api/tax/month/person?montid=202612&code=100001")["line"]["computed"],
              "208.37");
    EXPECT_TRUE(visit.getJson("/api/tax/month/person?montid=202612&code=200001")["line"].is_null());
    auto other = loggedIn("user2");
    EXPECT_EQ(linesOf(other, "202612").size(), 1u);
}

TEST_P(MonthTax, TheApplyWritesTheComputedTaxOnceAndRefusesAStaleLine) {
    auto visit = loggedIn("user1");
    auto lines = linesOf(visit, "202612");
    // Another clerk changes 100001's tax row after the list was read.
    database.connection().execute(
        "UPDATE payment SET money = 200, rowver = rowver + 1 WHERE code = '100001' AND montid = "
        "'202612' AND lcode = '206'");
    const json stale =
        visit.postJson("/api/tax/month/apply", {{"montid", "202612"}, {"rows", chosen(lines)}});
    EXPECT_TRUE(stale.value("failed", false)) << stale.dump();
    EXPECT_EQ(taxOf("100001", "202612"), "200");
    EXPECT_EQ(records("tax.apply"), 0);

    // Read again: the over-withholding is left unless refunded.
    lines = linesOf(visit, "202612");
    const json applied =
        visit.postJson("/api/tax/month/apply", {{"montid", "202612"}, {"rows", chosen(lines)}});
    EXPECT_EQ(applied["written"], 1) << applied.dump();
    EXPECT_EQ(taxOf("100001", "202612"), "208.37");
    EXPECT_EQ(taxOf("100002", "202612"), "0");
    EXPECT_NE(test::boxesIn(applied).at(0).second.find("100002"), std::string::npos);
    EXPECT_EQ(records("tax.apply"), 1);
    EXPECT_EQ(records("payment.save"), 0) << "one record for the batch";

    lines = linesOf(visit, "202612");
    const json asked =
        visit.postJson("/api/tax/month/refunds", {{"montid", "202612"}, {"rows", chosen(lines)}});
    EXPECT_EQ(asked["refunds"], json({"100002"}));
    EXPECT_EQ(test::boxesIn(asked).at(0).first, "confirmation");
    const json refunded =
        visit.postJson("/api/tax/month/apply",
                       {{"montid", "202612"}, {"rows", chosen(lines)}, {"refunds", {"100002"}}});
    EXPECT_EQ(refunded["written"], 1) << refunded.dump();
    EXPECT_EQ(taxOf("100002", "202612"), "-1100");
    // Nothing left to write: the list now agrees.
    for (const auto& [code, line] : linesOf(visit, "202612"))
        EXPECT_EQ(line["difference"], "0") << code;

    // A month closed in the books refuses the apply with the close's own box, and writes nothing.
    database.connection().execute(
        "INSERT INTO closedmonth (groupdata, montid, closed, usercode, username) VALUES ('01', "
        "'202612', :closed, '10001', 'ผู้ใช้กลุ่มหนึ่ง')",
        {{"closed", db::DateTime{2026, 12, 9, 16, 5, 0}}});
    database.connection().execute(
        "UPDATE payment SET money = 1 WHERE code = '100001' AND montid = '202612' AND lcode = "
        "'206'");
    const json held = visit.postJson(
        "/api/tax/month/apply", {{"montid", "202612"}, {"rows", chosen(linesOf(visit, "202612"))}});
    ASSERT_EQ(test::boxesIn(held).size(), 1u) << held.dump();
    EXPECT_NE(test::boxesIn(held)[0].second.find("ปิดงวดแล้ว"), std::string::npos) << held.dump();
    EXPECT_EQ(taxOf("100001", "202612"), "1");
    database.connection().execute("DELETE FROM closedmonth");

    // A past month is closed, as on the entry screens.
    const json closed = visit.postJson(
        "/api/tax/month/apply", {{"montid", "202611"}, {"rows", chosen(linesOf(visit, "202611"))}});
    EXPECT_EQ(test::boxesIn(closed),
              (std::vector<std::pair<std::string, std::string>>{{"warning", "ไม่อนุญาตให้ปรับข้อมูล"}}));
}

TEST_P(MonthTax, TheDeclarationCountsAndIsSavedWithItsVersion) {
    auto visit = loggedIn("user1");
    EXPECT_TRUE(visit.getJson("/api/tax/profile?code=100001&year=2569")["profile"].is_null());
    const json values = {{"spouse", true},      {"childyears", "2555 2562"}, {"parents", 1},
                         {"lifeins", "12000"},  {"healthins", nullptr},      {"homeloan", ""},
                         {"lastmonth", nullptr}};
    const json saved = visit.postJson(
        "/api/tax/profile/save",
        {{"code", "100001"}, {"year", "2569"}, {"rowver", nullptr}, {"values", values}});
    ASSERT_EQ(saved["profile"]["spouse"], true) << saved.dump();
    EXPECT_EQ(saved["profile"]["lifeins"], "12000");
    // 60,000 + 60,000 spouse + 30,000 + 60,000 children + 30,000 parent + 12,000 life.
    const json june = linesOf(visit, "202606")["100001"];
    EXPECT_EQ(june["allowances"], "252000");
    EXPECT_EQ(june["declared"], true);
    EXPECT_EQ(june["computed"], "0");
    EXPECT_EQ(records("taxprofile.save"), 1);

    const json stale =
        visit.postJson("/api/tax/profile/save", {{"code", "100001"},
                                                 {"year", "2569"},
                                                 {"rowver", saved["rowver"].get<int64_t>() + 5},
                                                 {"values", values}});
    EXPECT_TRUE(stale.value("failed", false)) << stale.dump();
    for (const auto& [field, value] : std::vector<std::pair<const char*, json>>{
             {"childyears", "25x5"}, {"parents", 7}, {"lastmonth", 13}, {"lifeins", "-5"}}) {
        json wrong = values;
        wrong[field] = value;
        const json refused = visit.postJson(
            "/api/tax/profile/save",
            {{"code", "100001"}, {"year", "2569"}, {"rowver", saved["rowver"]}, {"values", wrong}});
        EXPECT_TRUE(refused.value("failed", false)) << field;
    }
    // Another group's employee has no declaration here.
    EXPECT_TRUE(
        visit
            .postJson(
                "/api/tax/profile/save",
                {{"code", "200001"}, {"year", "2569"}, {"rowver", nullptr}, {"values", values}})
            .value("failed", false));
}

INSTANTIATE_TEST_SUITE_P(Engines, MonthTax,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
