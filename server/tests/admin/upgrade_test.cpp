#include "admin/upgrade.h"

#include <gtest/gtest.h>

#include "support/ledger_database.h"

namespace {

class AdminUpgrade : public testing::TestWithParam<db::Engine> {};

// A database of the earlier version: the tables without their row versions and without the
// change history, with rows in them.
void makeEarlier(db::Connection& connection) {
    for (const char* table : {"employees", "payment", "datalist"})
        connection.execute(std::string("ALTER TABLE ") + table + " DROP COLUMN rowver");
    connection.execute("ALTER TABLE employees DROP COLUMN taxid");
    connection.execute("ALTER TABLE employees DROP COLUMN address");
    connection.execute("ALTER TABLE datalist DROP COLUMN taxmark");
    connection.execute("DROP TABLE changelog");
    for (const char* table : {"taxcert", "taxbands", "taxparams", "taxprofile"})
        connection.execute(std::string("DROP TABLE ") + table);
    connection.execute("INSERT INTO employees (code, groupdata) VALUES ('E1', '01')");
    connection.execute(
        "INSERT INTO payment (montid, code, lcode, money) VALUES ('202601', 'E1', '101', 5)");
    connection.execute("INSERT INTO datalist (lcode, cstat) VALUES ('101', " +
                       connection.dialect().boolean(true) + ")");
}

TEST_P(AdminUpgrade, AddsTheRowVersionsOnceAndKeepsTheRows) {
    test::LedgerDatabase database(GetParam());
    if (!database.available()) GTEST_SKIP() << "SALARY_TEST_PG is not set";
    db::Connection& connection = database.connection();
    makeEarlier(connection);

    EXPECT_EQ(admin::upgradeDatabase(connection),
              (std::vector<std::string>{"employees.rowver added", "payment.rowver added",
                                        "datalist.rowver added", "employees.taxid added",
                                        "employees.address added", "datalist.taxmark added",
                                        "changelog added", "taxcert added", "taxbands added",
                                        "taxparams added", "taxprofile added"}));
    EXPECT_TRUE(admin::upgradeDatabase(connection).empty()) << "a second run changes nothing";
    // The tax tables come with the law's figures from 2017 on.
    EXPECT_EQ(connection.query("SELECT COUNT(*) AS n FROM taxbands WHERE fromyear = 2017")
                  .rows.at(0)
                  .integer("n"),
              8);
    EXPECT_EQ(connection.query("SELECT cap FROM taxparams WHERE name = 'expense'")
                  .rows.at(0)
                  .money("cap")
                  .toString(),
              "100000");

    const db::ResultSet rows = connection.query(
        "SELECT E.rowver AS e, P.rowver AS p, D.rowver AS d, P.money FROM employees E, payment P, "
        "datalist D");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].integer("e"), 0);
    EXPECT_EQ(rows.rows[0].integer("p"), 0);
    EXPECT_EQ(rows.rows[0].integer("d"), 0);
    EXPECT_EQ(rows.rows[0].money("money").toString(), "5");
    // The tax number: empty on the rows there were, and takes thirteen digits.
    EXPECT_TRUE(connection.query("SELECT taxid FROM employees").rows.at(0).isNull("taxid"));
    connection.execute("UPDATE employees SET taxid = '1101700230074'");
    // The address holds Thai text as long as the personnel screen lets it be; the item's mark
    // is empty on the items there were.
    std::string thai;
    for (int i = 0; i < 250; ++i) thai += "ก";
    connection.execute("UPDATE employees SET address = :a", {{"a", thai}});
    EXPECT_EQ(connection.query("SELECT address FROM employees").rows.at(0).text("address"), thai);
    EXPECT_TRUE(connection.query("SELECT taxmark FROM datalist").rows.at(0).isNull("taxmark"));
    // New rows get their version from the database's default.
    connection.execute("INSERT INTO datalist (lcode, cstat) VALUES ('102', " +
                       connection.dialect().boolean(true) + ")");
    EXPECT_EQ(connection.query("SELECT rowver FROM datalist WHERE lcode = '102'")
                  .rows.at(0)
                  .integer("rowver"),
              0);
}

// The history's table as the schema makes it: a generated id and the index for a group's month.
TEST_P(AdminUpgrade, AddsTheChangeHistoryWithItsIndex) {
    test::LedgerDatabase database(GetParam());
    if (!database.available()) GTEST_SKIP() << "SALARY_TEST_PG is not set";
    db::Connection& connection = database.connection();
    connection.execute("DROP TABLE changelog");

    EXPECT_EQ(admin::upgradeDatabase(connection), std::vector<std::string>{"changelog added"});
    EXPECT_TRUE(admin::upgradeDatabase(connection).empty()) << "a second run changes nothing";

    const std::string index =
        GetParam() == db::Engine::SQLite
            ? "SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'index' AND name = "
              "'IX_changelog_groupdata_montid'"
            : "SELECT COUNT(*) AS n FROM pg_indexes WHERE schemaname = current_schema() AND "
              "indexname = 'ix_changelog_groupdata_montid'";
    EXPECT_EQ(connection.query(index).rows.at(0).integer("n"), 1);
    for (const char* action : {"payment.save", "bulk.copy"})
        connection.execute(
            "INSERT INTO changelog (changed, action, groupdata) VALUES (:changed, :action, '01')",
            {{"changed", db::DateTime{2025, 7, 1, 8, 0, 0}}, {"action", std::string(action)}});
    const auto rows = connection.query(
        "SELECT id, action FROM changelog WHERE groupdata = '01' ORDER BY id DESC");
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_GT(rows.rows[0].integer("id"), rows.rows[1].integer("id"));
    EXPECT_EQ(rows.rows[0].text("action"), "bulk.copy");
}

// A database of the version before months could be closed: the closed months, their registers,
// the kept rows and the right to reopen come back, the rows there were untouched.
TEST_P(AdminUpgrade, AddsWhatClosingAMonthNeeds) {
    test::LedgerDatabase database(GetParam());
    if (!database.available()) GTEST_SKIP() << "SALARY_TEST_PG is not set";
    db::Connection& connection = database.connection();
    for (const char* table : {"closedmonth", "closedemployees", "changekept"})
        connection.execute(std::string("DROP TABLE ") + table);
    connection.execute("ALTER TABLE musr DROP COLUMN canreopen");
    connection.execute("INSERT INTO musr (USRCODE, USRNAME) VALUES ('10001', 'เจ้าหน้าที่')");

    EXPECT_EQ(admin::upgradeDatabase(connection),
              (std::vector<std::string>{"musr.canreopen added", "closedmonth added",
                                        "closedemployees added", "changekept added"}));
    EXPECT_TRUE(admin::upgradeDatabase(connection).empty()) << "a second run changes nothing";
    EXPECT_EQ(connection.query("SELECT canreopen FROM musr").rows.at(0).integer(0), 0);
    connection.execute(
        "INSERT INTO closedmonth (groupdata, montid, closed) VALUES ('01', '202507', :closed)",
        {{"closed", db::DateTime{2025, 7, 31, 16, 0, 0}}});
    EXPECT_THROW(connection.execute("INSERT INTO closedmonth (groupdata, montid, closed) VALUES "
                                    "('01', '202507', :closed)",
                                    {{"closed", db::DateTime{2025, 8, 1, 9, 0, 0}}}),
                 db::Error)
        << "a group closes a month once";
    connection.execute("INSERT INTO changekept (changeid, keptrows) VALUES (7, :rows)",
                       {{"rows", std::string(100000, 'x')}});
    EXPECT_EQ(connection.query("SELECT keptrows FROM changekept").rows.at(0).text(0).size(),
              100000u);
}

TEST_P(AdminUpgrade, LeavesACurrentDatabaseAsItIs) {
    test::LedgerDatabase database(GetParam());
    if (!database.available()) GTEST_SKIP() << "SALARY_TEST_PG is not set";
    EXPECT_TRUE(admin::upgradeDatabase(database.connection()).empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, AdminUpgrade,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
