#include "admin/sample_data.h"

#include <gtest/gtest.h>
#include <sodium.h>
#include <unistd.h>

#include <sstream>

#include "admin/commands.h"
#include "admin/schema.h"
#include "sqlite_ledger.h"
#include "support/test_databases.h"

namespace {

const admin::DataShape kSmall{12, 3, 7};
const admin::Progress quiet = [](const std::string&) {};

std::vector<std::string> column(db::Connection& connection, const std::string& sql) {
    std::vector<std::string> values;
    for (const db::Row& row : connection.query(sql).rows) values.push_back(row.text("v"));
    return values;
}

admin::Options options(const admin_test::SqliteLedger& ledger, const char* command) {
    admin::Options options;
    options.command = command;
    options.ini = ledger.ini();
    return options;
}

TEST(AdminSampleData, DemoCommandLoadsUsersGroupsMonthsAndItems) {
    admin_test::SqliteLedger ledger;
    std::ostringstream log;
    ASSERT_EQ(admin::run(options(ledger, "demo"), log), 0);
    EXPECT_NE(log.str().find("demo: 300 employees"), std::string::npos) << log.str();
    db::Connection& connection = ledger.connection();

    auto users =
        connection.query("SELECT USRCODE, USRLOG, USRPASS, groupdata FROM musr ORDER BY USRLOG")
            .rows;
    ASSERT_EQ(users.size(), 3u);
    const std::vector<std::vector<std::string>> expected = {
        {"83527", "admin", "01"}, {"10001", "user1", "01"}, {"20001", "user2", "02"}};
    for (size_t i = 0; i < users.size(); ++i) {
        std::string login = users[i].text("USRLOG"), hash = users[i].text("USRPASS");
        EXPECT_EQ((std::vector{users[i].text("USRCODE"), login, users[i].text("groupdata")}),
                  expected[i]);
        EXPECT_EQ(crypto_pwhash_str_verify(hash.c_str(), login.data(), login.size()), 0) << login;
    }

    EXPECT_EQ(ledger.count("FROM employees"), 300);
    EXPECT_EQ(column(connection, "SELECT gcode AS v FROM SRgroup ORDER BY gcode"),
              (std::vector<std::string>{"01", "02", "03"}));
    EXPECT_EQ(ledger.count("FROM employees e LEFT JOIN SRgroup g ON e.groupdata = g.gcode "
                           "LEFT JOIN SRstatus s ON e.status = s.stcode "
                           "LEFT JOIN SRtype t ON e.types = t.tcode "
                           "LEFT JOIN SRposition p ON e.positionid = p.pcode "
                           "LEFT JOIN mdep d ON e.dept = d.DEPCODE "
                           "WHERE g.gcode IS NULL OR s.stcode IS NULL OR t.tcode IS NULL "
                           "OR p.pcode IS NULL OR d.DEPCODE IS NULL"),
              0);
    EXPECT_GT(ledger.count("FROM employees WHERE groupdata = '01'"), 150);
    // A few people of each group have a picture, a BMP that the personnel register accepts.
    EXPECT_EQ(column(connection,
                     "SELECT groupdata || ':' || COUNT(*) AS v FROM employees "
                     "WHERE picture IS NOT NULL GROUP BY groupdata ORDER BY groupdata"),
              (std::vector<std::string>{"01:3", "02:3", "03:3"}));
    for (const db::Row& row :
         connection.query("SELECT picture FROM employees WHERE picture IS NOT NULL").rows) {
        db::Bytes bmp = row.bytes("picture");
        ASSERT_EQ(bmp.size(), 54u + 16 * 16 * 3);
        EXPECT_EQ(std::string(bmp.begin(), bmp.begin() + 2), "BM");
        EXPECT_EQ(bmp[2] | bmp[3] << 8, 54 + 16 * 16 * 3);  // the file's size in its header
    }

    std::vector<std::string> months;
    for (auto month : admin::monthsEndingAt(admin::currentMonth(), 12))
        months.push_back(admin::monthKey(month));
    EXPECT_EQ(column(connection, "SELECT DISTINCT montid AS v FROM payment ORDER BY montid"),
              months);
    EXPECT_EQ(
        ledger.count("FROM payment p LEFT JOIN employees e ON p.code = e.code "
                     "LEFT JOIN datalist l ON p.lcode = l.lcode "
                     "WHERE e.code IS NULL OR l.lcode IS NULL OR p.banknumber <> e.banknumber"),
        0);
    // One salary per person and month.
    EXPECT_EQ(ledger.count("FROM payment WHERE lcode = '101'"), 300 * 12);

    auto codes =
        column(connection, "SELECT lcode AS v FROM datalist ORDER BY CAST(lcode AS INTEGER)");
    ASSERT_EQ(codes.size(), 30u + 1 + 50);
    EXPECT_EQ(codes.front(), "101");
    EXPECT_EQ(codes[29], "130");
    EXPECT_EQ(codes[30], "200");
    EXPECT_EQ(codes.back(), "250");
    EXPECT_EQ(ledger.count("FROM datalist WHERE cstat = 1"), 81);
    EXPECT_EQ(column(connection, "SELECT lsname AS v FROM datalist WHERE lcode = '223'"),
              std::vector<std::string>{"สม มสก."});
}

TEST(AdminSampleData, FilledDatabaseIsKeptRefusedOrReplaced) {
    admin_test::SqliteLedger ledger;
    db::Connection& connection = ledger.connection();
    auto load = [&](admin::WhenFilled whenFilled) {
        return admin::loadSampleData(connection, kSmall, {2026, 3}, whenFilled, quiet);
    };
    ASSERT_TRUE(load(admin::WhenFilled::Refuse).loaded);
    int64_t payments = ledger.count("FROM payment");
    connection.execute("UPDATE musr SET USRNAME = 'marker' WHERE USRLOG = 'admin'");
    connection.execute("DELETE FROM employees WHERE code = '100001'");

    EXPECT_FALSE(load(admin::WhenFilled::Keep).loaded);
    std::ostringstream log;
    admin::Options ifEmpty = options(ledger, "demo");
    ifEmpty.ifEmpty = true;
    EXPECT_EQ(admin::run(ifEmpty, log), 0);
    EXPECT_THROW(load(admin::WhenFilled::Refuse), std::runtime_error);
    EXPECT_EQ(ledger.count("FROM musr WHERE USRNAME = 'marker'"), 1);
    EXPECT_EQ(ledger.count("FROM employees"), kSmall.employees - 1);
    EXPECT_EQ(ledger.count("FROM payment"), payments);

    EXPECT_TRUE(load(admin::WhenFilled::Replace).loaded);
    EXPECT_EQ(ledger.count("FROM musr WHERE USRNAME = 'marker'"), 0);
    EXPECT_EQ(ledger.count("FROM employees"), kSmall.employees);
    EXPECT_EQ(ledger.count("FROM payment"), payments);
}

TEST(AdminSampleData, FailedLoadLeavesNothingBehind) {
    admin_test::SqliteLedger ledger;
    db::Connection& connection = ledger.connection();
    admin::createTables(connection);
    connection.execute("INSERT INTO datalist (lcode, cstat) VALUES ('101', 1)");  // clashes

    EXPECT_THROW(
        admin::loadSampleData(connection, kSmall, {2026, 3}, admin::WhenFilled::Refuse, quiet),
        db::Error);
    EXPECT_EQ(ledger.count("FROM datalist"), 1);
    EXPECT_EQ(ledger.count("FROM SRgroup"), 0);
    EXPECT_EQ(ledger.count("FROM musr"), 0);
}

TEST(AdminSampleData, PartialSchemaIsRefused) {
    admin_test::SqliteLedger ledger;
    ledger.connection().execute("CREATE TABLE musr (USRCODE TEXT)");
    EXPECT_THROW(admin::loadSampleData(ledger.connection(), kSmall, {2026, 3},
                                       admin::WhenFilled::Replace, quiet),
                 std::runtime_error);
}

// A database of an earlier version lacks only the tables an upgrade adds: it is kept or
// replaced like any other.
TEST(AdminSampleData, AnEarlierVersionsDatabaseIsNoPartialSchema) {
    admin_test::SqliteLedger ledger;
    admin::loadSampleData(ledger.connection(), kSmall, {2026, 3}, admin::WhenFilled::Refuse, quiet);
    ledger.connection().execute("DROP TABLE changelog");
    const int64_t people = ledger.count("FROM employees");
    EXPECT_NO_THROW(admin::loadSampleData(ledger.connection(), kSmall, {2026, 3},
                                          admin::WhenFilled::Keep, quiet));
    EXPECT_EQ(ledger.count("FROM employees"), people);
    EXPECT_NO_THROW(admin::loadSampleData(ledger.connection(), kSmall, {2026, 3},
                                          admin::WhenFilled::Replace, quiet));
    EXPECT_EQ(ledger.count("FROM employees"), people);
}

TEST(AdminSampleData, HashPasswordsCommandHashesNothingTheSecondTime) {
    admin_test::SqliteLedger ledger;
    admin::loadSampleData(ledger.connection(), kSmall, {2026, 3}, admin::WhenFilled::Refuse, quiet);
    ledger.connection().execute("UPDATE musr SET USRPASS = USRLOG WHERE USRLOG <> 'admin'");

    std::ostringstream first, second;
    EXPECT_EQ(admin::run(options(ledger, "hash-passwords"), first), 0);
    EXPECT_EQ(admin::run(options(ledger, "hash-passwords"), second), 0);
    EXPECT_EQ(first.str(), "hash-passwords: 2 hashed\n");
    EXPECT_EQ(second.str(), "hash-passwords: 0 hashed\n");
}

TEST(AdminSampleData, ReopenRightCommandGivesAndTakesTheRight) {
    admin_test::SqliteLedger ledger;
    admin::loadSampleData(ledger.connection(), kSmall, {2026, 3}, admin::WhenFilled::Refuse, quiet);
    auto right = [&] {
        return column(ledger.connection(),
                      "SELECT CAST(canreopen AS TEXT) AS v FROM musr WHERE USRLOG = 'user1'");
    };
    EXPECT_EQ(right(), std::vector<std::string>{"0"});
    admin::Options grant = options(ledger, "reopen-right");
    grant.login = "user1";
    grant.grant = true;
    std::ostringstream log;
    EXPECT_EQ(admin::run(grant, log), 0);
    EXPECT_EQ(log.str(), "reopen-right: user1 may reopen a closed month\n");
    EXPECT_EQ(right(), std::vector<std::string>{"1"});
    grant.grant = false;
    EXPECT_EQ(admin::run(grant, log), 0);
    EXPECT_EQ(right(), std::vector<std::string>{"0"});
    grant.login = "nobody";
    EXPECT_EQ(admin::run(grant, log), 1);
}

TEST(AdminSampleData, SchemaCommandCreatesTablesOnceOnly) {
    admin_test::SqliteLedger ledger;
    std::ostringstream log;
    EXPECT_EQ(admin::run(options(ledger, "schema"), log), 0);
    EXPECT_EQ(admin::run(options(ledger, "schema"), log), 1);
    EXPECT_EQ(admin::existingTables(ledger.connection()).size(), admin::kTables.size());
    EXPECT_EQ(ledger.count("FROM musr"), 0);
}

// Counts and money totals that must come out the same on every engine.
std::vector<std::string> fingerprint(db::Connection& connection) {
    std::vector<std::string> facts;
    for (const char* sql : {"SELECT COUNT(*) AS n, SUM(salary) AS total FROM employees",
                            "SELECT COUNT(*) AS n, SUM(money) AS total FROM payment",
                            "SELECT COUNT(*) AS n, SUM(money) AS total FROM payment WHERE "
                            "CAST(lcode AS INTEGER) > 200"}) {
        const db::Row row = connection.query(sql).rows.at(0);
        facts.push_back(std::to_string(row.integer("n")) + " / " + row.money("total").toString());
    }
    return facts;
}

TEST(AdminSampleData, PostgresqlGetsTheSameDemoAsSqlite) {
    auto settings = db::test::postgresFromEnvironment();
    if (!settings) GTEST_SKIP() << "SALARY_TEST_PG is not set";
    auto postgres = db::connect(*settings);
    // A schema of its own keeps this apart from other tests sharing the database.
    const std::string schema = "admin_test_" + std::to_string(getpid());
    postgres->execute("DROP SCHEMA IF EXISTS " + schema + " CASCADE");
    postgres->execute("CREATE SCHEMA " + schema);
    postgres->execute("SET search_path TO " + schema);
    struct DropSchema {
        db::Connection& connection;
        std::string schema;
        ~DropSchema() { connection.execute("DROP SCHEMA " + schema + " CASCADE"); }
    } dropSchema{*postgres, schema};

    admin_test::SqliteLedger sqlite;
    admin::YearMonth month{2026, 6};
    auto onPostgres = admin::loadSampleData(*postgres, admin::kDemoShape, month,
                                            admin::WhenFilled::Refuse, quiet);
    auto onSqlite = admin::loadSampleData(sqlite.connection(), admin::kDemoShape, month,
                                          admin::WhenFilled::Refuse, quiet);

    EXPECT_EQ(admin::existingTables(*postgres).size(), admin::kTables.size());
    EXPECT_EQ(onPostgres.payments, onSqlite.payments);
    EXPECT_EQ(fingerprint(*postgres), fingerprint(sqlite.connection()));
    EXPECT_EQ(postgres->query("SELECT USRCODE FROM musr WHERE USRLOG = 'admin'")
                  .rows.at(0)
                  .text("usrcode"),
              "83527");
    EXPECT_EQ(postgres->query("SELECT cstat FROM datalist WHERE lcode = '200'")
                  .rows.at(0)
                  .boolean("cstat"),
              true);
}

}  // namespace
