// SUM on SQLite adds amounts exactly and otherwise behaves as SQLite's own.
#include <gtest/gtest.h>

#include "db/connection.h"

namespace db {
namespace {

class SqliteSum : public testing::Test {
  protected:
    SqliteSum() {
        ConnectionSettings settings;
        settings.engine = Engine::SQLite;
        settings.database = ":memory:";
        settings.create = true;
        db = connect(settings);
    }
    // SUM over the values, given as SQL rows of one literal each, with its storage class.
    std::string sumOf(const std::string& values) {
        const Row row =
            db->query("SELECT SUM(column1) AS s, typeof(SUM(column1)) AS t FROM (VALUES " + values +
                      ")")
                .rows.at(0);
        return row.text("t") + (row.isNull("s") ? "" : " " + row.text("s"));
    }

    std::unique_ptr<Connection> db;
};

TEST_F(SqliteSum, AddsAmountsExactlyAndIntegersAsIntegers) {
    const std::pair<const char*, const char*> cases[] = {
        {"(0.1), (0.2)", "real 0.3"},
        {"(1), (2)", "integer 3"},
        {"(1), (0.5), (NULL)", "real 1.5"},
        {"('2'), ('0.25')", "real 2.25"},
        {"(NULL), (NULL)", "null"},
        {"(9223372036854775807), (-1)", "integer 9223372036854775806"},
    };
    for (const auto& [values, expected] : cases) EXPECT_EQ(sumOf(values), expected) << values;
    EXPECT_TRUE(db->query("SELECT SUM(1) AS s WHERE 0").rows.at(0).isNull("s"));
}

TEST_F(SqliteSum, ExactInSqlAsAWindowFunctionToo) {
    // Two-row frames need the inverse step: 0.1 + 0.2, then - 0.1 + 0.3.
    const std::string sums =
        "SELECT SUM(column2) OVER (ORDER BY column1 ROWS BETWEEN 1 PRECEDING AND CURRENT ROW) "
        "AS s FROM (VALUES (1, 0.1), (2, 0.2), (3, 0.3))";
    const ResultSet exact =
        db->query("SELECT COUNT(*) AS n FROM (" + sums + ") AS w WHERE s IN (0.1, 0.3, 0.5)");
    EXPECT_EQ(exact.rows.at(0).integer("n"), 3);
    EXPECT_EQ(db->query("SELECT SUM(x) = 100 AS exact FROM (WITH RECURSIVE c(i) AS (SELECT 1 "
                        "UNION ALL SELECT i + 1 FROM c WHERE i < 10000) SELECT 0.01 AS x FROM c)")
                  .rows.at(0)
                  .integer("exact"),
              1);
}

TEST_F(SqliteSum, OverflowIsAnError) {
    for (const char* values :
         {"(9223372036854775807), (1)", "(1e300)", "(922337203685477.0), (1.0)"}) {
        EXPECT_THROW(sumOf(values), Error) << values;
    }
}

}  // namespace
}  // namespace db
