// Rows handed out one at a time, and what the connection allows meanwhile.
#include <gtest/gtest.h>

#include "db/transaction.h"
#include "support/test_databases.h"

namespace db::test {
namespace {

class Streaming : public EngineTest {
  protected:
    void fill(int64_t rows) {
        createTable("id {id}, n {int}, amount {money}");
        Transaction transaction(*db);
        Statement insert = db->prepare("INSERT INTO " + table + " (n, amount) VALUES (:n, :a)");
        for (int64_t n = 0; n < rows; ++n) {
            insert.execute({{"n", n}, {"a", Money::fromUnits(n * 100)}});
        }
        transaction.commit();
    }
};

TEST_P(Streaming, HandsOutEveryRowInOrder) {
    fill(1000);
    std::vector<int64_t> seen;
    Money total;
    db->forEach("SELECT amount, n FROM " + table + " WHERE n >= :from ORDER BY n",
                {{"from", int64_t{10}}}, [&](const Row& row) {
                    seen.push_back(row.integer(1));
                    total += row.money(0);
                });
    ASSERT_EQ(seen.size(), 990u);
    EXPECT_EQ(seen.front(), 10);
    EXPECT_EQ(seen.back(), 999);
    EXPECT_EQ(total, Money::parse("4994.55"));  // 0.01 * (10 + ... + 999)
}

// The streamed row is refilled in place: a field's value never leaks into the next row's.
TEST_P(Streaming, EachRowHoldsItsOwnValuesWhateverTheRowBefore) {
    createTable("id {id}, t {text}, b {blob}");
    const std::string longText = "สมศรี ใจดี, a name longer than any short buffer";
    const Value texts[] = {longText,
                           std::string("x"),
                           std::monostate{},
                           std::string(),
                           std::string(longText + longText),
                           std::string("y")};
    const Value blobs[] = {Bytes(100, 7),    Bytes{1},    Bytes{},
                           std::monostate{}, Bytes{2, 3}, std::monostate{}};
    for (size_t i = 0; i < std::size(texts); ++i)
        execute("INSERT INTO T (t, b) VALUES (:t, :b)", {{"t", texts[i]}, {"b", blobs[i]}});
    std::vector<std::vector<Value>> seen;
    db->forEach("SELECT t, b FROM " + table + " ORDER BY id",
                [&](const Row& row) { seen.push_back(row.values()); });
    ASSERT_EQ(seen.size(), std::size(texts));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i][0], texts[i]) << i;
        EXPECT_EQ(seen[i][1], blobs[i]) << i;
    }
}

TEST_P(Streaming, PreparedStatementStreamsAgainAndAgain) {
    fill(20);
    Statement select = db->prepare("SELECT n FROM " + table + " WHERE n < :below ORDER BY n");
    for (int64_t below : {5, 0, 20}) {
        int64_t count = 0;
        select.forEach({{"below", below}},
                       [&](const Row& row) { EXPECT_EQ(row.integer(0), count++); });
        EXPECT_EQ(count, below);
    }
}

TEST_P(Streaming, ConnectionIsBusyUntilTheEndAndFreeAfterAnError) {
    fill(3);
    int calls = 0;
    const auto stopAtFirstRow = [&](const Row&) {
        ++calls;
        // One result at a time per connection, as SQL Server has it, on every engine.
        EXPECT_THROW(db->query("SELECT 1 AS one"), Error);
        EXPECT_THROW(Transaction{*db}, Error);
        throw std::runtime_error("enough");
    };
    EXPECT_THROW(db->forEach("SELECT n FROM " + table, stopAtFirstRow), std::runtime_error);
    EXPECT_EQ(calls, 1);

    Transaction transaction(*db);
    EXPECT_EQ(execute("DELETE FROM T WHERE n = 0"), 1);
    transaction.commit();
    EXPECT_EQ(query("SELECT COUNT(*) AS n FROM T").rows.at(0).integer("n"), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, Streaming, testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         engineName);

}  // namespace
}  // namespace db::test
