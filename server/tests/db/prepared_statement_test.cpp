// Statements prepared once and run many times.
#include <gtest/gtest.h>

#include "db/transaction.h"
#include "support/test_databases.h"

namespace db::test {
namespace {

using PreparedStatements = EngineTest;

// Row n of the table below: NULLs between values, texts of changing length, of ASCII alone and
// with Thai by turns (ODBC binds the one as varchar, the other as nvarchar).
std::optional<std::string> nameOf(int64_t n) {
    if (n % 3 == 0) return std::nullopt;
    return std::string(static_cast<size_t>(n % 50), 'x') + (n % 2 == 0 ? "" : "ก");
}
std::optional<Money> amountOf(int64_t n) {
    if (n % 5 == 0) return std::nullopt;
    return Money::fromUnits(n * 125);
}

template <class T>
Value valueOf(const std::optional<T>& value) {
    return value ? Value(*value) : Value{};
}

TEST_P(PreparedStatements, RunManyTimesWithChangingValues) {
    createTable("id {id}, n {int}, name {text}, amount {money}");
    Transaction transaction(*db);
    Statement insert =
        db->prepare("INSERT INTO " + table + " (n, name, amount) VALUES (:n, :name, :amount)");
    for (int64_t n = 0; n < 300; ++n) {
        ASSERT_EQ(insert.execute(
                      {{"n", n}, {"name", valueOf(nameOf(n))}, {"amount", valueOf(amountOf(n))}}),
                  1);
    }
    transaction.commit();

    Statement select =
        db->prepare("SELECT n, name, amount FROM " + table + " WHERE n >= :from ORDER BY n");
    for (int64_t from : {0, 150, 299, 300}) {
        const ResultSet result = select.query({{"from", from}});
        ASSERT_EQ(result.rows.size(), static_cast<size_t>(300 - from));
        const size_t name = result.columnIndex("name"), amount = result.columnIndex("amount");
        for (const Row& row : result.rows) {
            const int64_t n = row.integer(0);
            EXPECT_EQ(row.textOrNull(name), nameOf(n)) << n;
            EXPECT_EQ(row.moneyOrNull(amount), amountOf(n)) << n;
        }
    }
}

TEST_P(PreparedStatements, FailedRunLeavesTheStatementUsable) {
    createTable("n {int} PRIMARY KEY");
    Statement insert = db->prepare("INSERT INTO " + table + " (n) VALUES (:n)");
    insert.execute({{"n", int64_t{1}}});
    EXPECT_THROW(insert.execute({{"n", int64_t{1}}}), Error);
    EXPECT_THROW(insert.execute({{"other", int64_t{2}}}), Error);
    EXPECT_EQ(insert.execute({{"n", int64_t{2}}}), 1);
    EXPECT_EQ(query("SELECT COUNT(*) AS c FROM T").rows.at(0).integer("c"), 2);
}

TEST_P(PreparedStatements, SurviveTheTransactionTheyRanIn) {
    createTable("n {int}");
    Statement insert = db->prepare("INSERT INTO " + table + " (n) VALUES (:n)");
    {
        Transaction transaction(*db);
        insert.execute({{"n", int64_t{1}}});
        transaction.commit();
    }
    {
        Transaction abandoned(*db);
        insert.execute({{"n", int64_t{2}}});
    }
    insert.execute({{"n", int64_t{3}}});
    EXPECT_EQ(query("SELECT SUM(n) AS s FROM T").rows.at(0).integer("s"), 4);
}

INSTANTIATE_TEST_SUITE_P(Engines, PreparedStatements,
                         testing::Values(Engine::SQLite, Engine::PostgreSQL), engineName);

}  // namespace
}  // namespace db::test
