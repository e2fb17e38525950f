// salary-admin check on an office's database as it may be: of an earlier version, with a column
// narrower or of another type than the ledger needs, without an index or a table.
#include "admin/check.h"

#include <gtest/gtest.h>

#include <sstream>

#include "admin/statistics.h"
#include "admin/upgrade.h"
#include "support/ledger_database.h"

namespace {

class AdminCheck : public testing::TestWithParam<db::Engine> {
  protected:
    void SetUp() override {
        if (!database.available()) GTEST_SKIP() << "SALARY_TEST_PG is not set";
    }

    // The report, and whether it found the database unfit.
    std::pair<std::string, int> check(const admin::CheckOptions& options = {}) {
        std::ostringstream out;
        const int status = admin::checkDatabase(database.connection(), options, out);
        return {out.str(), status};
    }

    void addRows() {
        auto& c = database.connection();
        c.execute("INSERT INTO employees (code, name, groupdata) VALUES ('E1', 'นายหนึ่ง', '01')");
        c.execute("INSERT INTO employees (code, name, groupdata) VALUES ('E2', 'นายสอง', '02')");
        c.execute("INSERT INTO employees (code, name, groupdata) VALUES ('E3', 'นายสาม', '02')");
        for (const char* code : {"E1", "E2", "E3"})
            c.execute(
                "INSERT INTO payment (montid, code, lcode, money) VALUES ('202601', :code, "
                "'101', 5), ('202602', :code, '101', 6)",
                {{"code", std::string(code)}});
    }

    test::LedgerDatabase database{GetParam()};
};

bool has(const std::string& report, const std::string& line) {
    return report.find(line) != std::string::npos;
}

TEST_P(AdminCheck, AFreshDatabaseFitsAndEveryListRuns) {
    addRows();
    admin::refreshStatistics(database.connection());
    const auto [report, status] = check();
    EXPECT_EQ(status, 0) << report;
    EXPECT_TRUE(has(report, "all there, of fitting types and widths")) << report;
    EXPECT_TRUE(has(report, "Steps of salary-admin upgrade still to run:\n  none")) << report;
    EXPECT_TRUE(has(report, "every table with rows has them")) << report;
    // The largest group and its latest month; each list read, none failed.
    EXPECT_TRUE(has(report, "group \"02\", month 202602 (item 101, employee E2)")) << report;
    EXPECT_TRUE(has(report, "      2 rows  personnel list")) << report;
    EXPECT_TRUE(has(report, "check: 0 problems, 0 warnings")) << report;
    EXPECT_FALSE(has(report, "PROBLEM")) << report;

    const auto [chosen, fits] = check({"01", "202601"});
    EXPECT_TRUE(has(chosen, "group \"01\", month 202601 (item 101, employee E1)")) << chosen;
    EXPECT_TRUE(has(chosen, "      1 row   personnel list")) << chosen;
}

TEST_P(AdminCheck, ReportsWhatTheLedgerWouldFailOnAndOnlyReads) {
    auto& c = database.connection();
    const bool sqlite = GetParam() == db::Engine::SQLite;
    // An earlier version's tables: no tax number, no change history.
    c.execute("ALTER TABLE employees DROP COLUMN taxid");
    c.execute("DROP TABLE changelog");
    c.execute("DROP INDEX IX_payment_lcode_montid");
    c.execute("DROP TABLE SRposition");
    if (sqlite) {
        // SQLite fixes no widths: a column of another kind instead.
        c.execute("DROP TABLE mdep");
        c.execute("CREATE TABLE mdep (DEPCODE TEXT, DEPNAME INTEGER)");
    } else {
        c.execute("ALTER TABLE employees ALTER COLUMN name TYPE varchar(20)");
        c.execute("ALTER TABLE payment ALTER COLUMN money TYPE double precision");
    }
    addRows();  // no statistics yet

    const auto [report, status] = check();
    EXPECT_EQ(status, 1) << report;
    for (const std::string line : {
             "PROBLEM  table srposition is missing",
             "warning  no index on payment (lcode, montid): the lists that read by it scan",
             "PROBLEM  employees.taxid is missing: salary-admin upgrade adds it",
             "PROBLEM  changelog is missing: salary-admin upgrade adds it",
             "warning  the planner has no statistics of payment",
             "PROBLEM  personnel list fails: ",
             "PROBLEM  change history of the month fails: ",
         })
        EXPECT_TRUE(has(report, line)) << line << "\n" << report;
    if (sqlite) {
        EXPECT_TRUE(has(report, "PROBLEM  mdep.depname is integer, where the ledger keeps text"))
            << report;
        EXPECT_TRUE(has(report, "warning  no unique key on mdep (depcode)")) << report;
    } else {
        EXPECT_TRUE(
            has(report, "PROBLEM  employees.name holds 20 characters; the ledger writes up to 50"))
            << report;
        EXPECT_TRUE(has(report,
                        "PROBLEM  payment.money is double precision, where the ledger "
                        "keeps an exact amount"))
            << report;
    }
    // Missing columns the upgrade adds are reported as its steps, not twice.
    EXPECT_FALSE(has(report, "employees.taxid is missing (")) << report;
    // Nothing was changed: the upgrade still has its steps, the index is still missing.
    EXPECT_EQ(admin::upgradeDatabase(c, admin::UpgradeRun::Report).size(), 2u);
    EXPECT_TRUE(has(check().first, "no index on payment (lcode, montid)"));
}

INSTANTIATE_TEST_SUITE_P(Engines, AdminCheck,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
