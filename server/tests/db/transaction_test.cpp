// Transactions on each engine: rolled back unless committed, autocommit restored afterwards.
#include "db/transaction.h"

#include <gtest/gtest.h>

#include "support/test_databases.h"

namespace db::test {
namespace {

class Transactions : public EngineTest {
  protected:
    // What another connection sees, i.e. what has been committed.
    std::vector<int64_t> committedNumbers() const {
        std::vector<int64_t> numbers;
        for (const Row& row :
             connectAgain()->query("SELECT n FROM " + table + " ORDER BY n").rows) {
            numbers.push_back(row.integer("n"));
        }
        return numbers;
    }
};

TEST_P(Transactions, ErrorRollsBackAndCommitKeeps) {
    createTable("id {id}, n {int}");
    try {
        Transaction transaction(*db);
        execute("INSERT INTO T (n) VALUES (1)");
        execute("INSERT INTO no_such_table_here (n) VALUES (2)");
        transaction.commit();
        FAIL() << "the insert into a missing table succeeded";
    } catch (const Error&) {
    }
    {
        Transaction transaction(*db);
        execute("INSERT INTO T (n) VALUES (3)");
        transaction.commit();
    }
    EXPECT_EQ(committedNumbers(), std::vector<int64_t>{3});
}

// A statement that failed and was caught still spoils its transaction, on every engine: SQL
// Server and psqlODBC would otherwise commit the statements around it.
TEST_P(Transactions, CaughtFailureStillRollsBackEverything) {
    createTable("n {int} PRIMARY KEY");
    {
        Transaction transaction(*db);
        execute("INSERT INTO T (n) VALUES (1)");
        EXPECT_THROW(execute("INSERT INTO T (n) VALUES (1)"), RefusedValues);
        EXPECT_THROW(transaction.commit(), Error);
    }
    EXPECT_TRUE(committedNumbers().empty());
    Transaction next(*db);
    execute("INSERT INTO T (n) VALUES (2)");
    next.commit();
    EXPECT_EQ(committedNumbers(), std::vector<int64_t>{2});
}

TEST_P(Transactions, StatementsAfterwardsCommitOnTheirOwn) {
    createTable("id {id}, n {int}");
    {
        Transaction abandoned(*db);
        execute("INSERT INTO T (n) VALUES (1)");
    }
    execute("INSERT INTO T (n) VALUES (2)");
    {
        Transaction transaction(*db);
        execute("INSERT INTO T (n) VALUES (3)");
        transaction.commit();
    }
    execute("INSERT INTO T (n) VALUES (4)");
    EXPECT_EQ(committedNumbers(), (std::vector<int64_t>{2, 3, 4}));
}

TEST_P(Transactions, OneAtATimeAndCommittedOnce) {
    Transaction transaction(*db);
    EXPECT_THROW(Transaction{*db}, Error);
    transaction.commit();
    EXPECT_THROW(transaction.commit(), Error);
    Transaction next(*db);
    next.commit();
}

INSTANTIATE_TEST_SUITE_P(Engines, Transactions, testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         engineName);

}  // namespace
}  // namespace db::test
