// The same SQL over amounts gives the same answers on every engine: comparisons with literals
// and parameters, exact sums, products.
#include <gtest/gtest.h>

#include "db/transaction.h"
#include "support/test_databases.h"

namespace db::test {
namespace {

class MoneyInSql : public EngineTest {
  protected:
    // 1234.56 once, 0.01 ten thousand times, -50.5 once.
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        createTable("id {id}, kind {text}, amount {money}");
        const std::string insert = "INSERT INTO " + table + " (kind, amount) VALUES ";
        execute(insert + "('big', :a)", {{"a", Money::parse("1234.56")}});
        execute(insert + "('refund', :a)", {{"a", Money::parse("-50.5")}});
        // A hundred rows a statement spare the server engines 9,900 round trips.
        std::string hundred = insert + "('cent', :a)";
        for (int i = 1; i < 100; ++i) hundred += ", ('cent', :a)";
        Transaction transaction(*db);
        Statement cents = db->prepare(hundred);
        for (int i = 0; i < 100; ++i) cents.execute({{"a", Money::parse("0.01")}});
        transaction.commit();
    }

    Money amount(const std::string& sql) { return query(sql).rows.at(0).money(0); }
};

TEST_P(MoneyInSql, ComparesWithLiteralsAndParameters) {
    const std::pair<const char*, int64_t> cases[] = {
        {"amount > 100", 1},
        {"amount = 1234.56", 1},
        {"amount = 0.01", 10000},
        {"amount = -50.5", 1},
        {"amount BETWEEN 0.005 AND 0.015", 10000},
        {"amount * 2 = 2469.12", 1},
        {"amount = :big", 1},
        {"amount > :cent", 1},
        {"amount >= :cent", 10001},
    };
    const Params params = {{"big", Money::parse("1234.56")}, {"cent", Money::parse("0.01")}};
    for (const auto& [where, count] : cases) {
        const std::string sql = std::string("SELECT COUNT(*) AS n FROM T WHERE ") + where;
        EXPECT_EQ(query(sql, params).rows.at(0).integer("n"), count) << where;
    }
}

TEST_P(MoneyInSql, SumsExactly) {
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT SUM(amount) FROM T WHERE kind = 'cent'", "100"},
        {"SELECT SUM(amount) FROM T", "1284.06"},
        {"SELECT SUM(amount) / 2 FROM T WHERE kind = 'cent'", "50"},
        {"SELECT SUM(amount) / COUNT(*) FROM T WHERE kind = 'cent'", "0.01"},
        {"SELECT SUM(CASE WHEN kind = 'refund' THEN amount END) FROM T", "-50.5"},
        {"SELECT COALESCE(SUM(amount), 0) FROM T WHERE kind = 'none'", "0"},
    };
    for (const auto& [sql, expected] : cases) EXPECT_EQ(amount(sql), Money::parse(expected)) << sql;
    // Exact in SQL itself, not only once read and rounded.
    const ResultSet exact = query("SELECT kind FROM T GROUP BY kind HAVING SUM(amount) = 100");
    ASSERT_EQ(exact.rows.size(), 1u);
    EXPECT_EQ(exact.rows[0].text(0), "cent");
}

TEST_P(MoneyInSql, Multiplies) {
    const std::pair<const char*, const char*> cases[] = {
        {"SELECT amount * 2 FROM T WHERE kind = 'big'", "2469.12"},
        {"SELECT amount * 1.5 FROM T WHERE kind = 'big'", "1851.84"},
        {"SELECT amount * 1.5 FROM T WHERE kind = 'refund'", "-75.75"},
        {"SELECT amount / 3 FROM T WHERE kind = 'big'", "411.52"},
        {"SELECT amount * 0.0001 FROM T WHERE kind = 'big'", "0.1235"},
        {"SELECT amount - 0.01 FROM T WHERE kind = 'big'", "1234.55"},
    };
    for (const auto& [sql, expected] : cases) EXPECT_EQ(amount(sql), Money::parse(expected)) << sql;
}

INSTANTIATE_TEST_SUITE_P(Engines, MoneyInSql, testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         engineName);

}  // namespace
}  // namespace db::test
