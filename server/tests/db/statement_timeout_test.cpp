// The per-connection statement timeout.
#include <gtest/gtest.h>

#include <thread>

#include "db/transaction.h"
#include "support/test_databases.h"

namespace db::test {
namespace {

using namespace std::chrono_literals;

// Counts the rows of a recursion that never ends.
constexpr const char* kEndless =
    "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT COUNT(*) AS n FROM c";

using StatementTimeout = EngineTest;

TEST_P(StatementTimeout, EndlessStatementFailsAndTheConnectionGoesOn) {
    db->setStatementTimeout(1s);
    try {
        db->query(kEndless);
        FAIL() << "the endless statement ended";
    } catch (const TimeoutError& e) {
        EXPECT_NE(std::string(e.what()).find("timed out after 1 s"), std::string::npos) << e.what();
    }
    EXPECT_EQ(db->query("SELECT 2 AS n").rows.at(0).integer("n"), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, StatementTimeout,
                         testing::Values(Engine::SQLite, Engine::PostgreSQL), engineName);

using SqliteStatementTimeout = EngineTest;

TEST_P(SqliteStatementTimeout, InterruptedWriteEndsItsTransactionSoCommitFails) {
    createTable("n {int}");
    execute("INSERT INTO T (n) VALUES (1)");
    db->setStatementTimeout(1s);
    Transaction transaction(*db);
    execute("INSERT INTO T (n) VALUES (2)");
    EXPECT_THROW(execute("INSERT INTO T (n) WITH RECURSIVE c(x) AS "
                         "(SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT x FROM c"),
                 TimeoutError);
    EXPECT_THROW(transaction.commit(), Error);
    execute("INSERT INTO T (n) VALUES (3)");
    EXPECT_EQ(query("SELECT SUM(n) AS s FROM T").rows.at(0).integer("s"), 4);
}

TEST_P(SqliteStatementTimeout, TimeSpentOnStreamedRowsDoesNotCount) {
    db->setStatementTimeout(1s);
    int rows = 0;
    db->forEach("SELECT 1 AS n UNION ALL SELECT 2 UNION ALL SELECT 3", [&](const Row&) {
        ++rows;
        std::this_thread::sleep_for(400ms);
    });
    EXPECT_EQ(rows, 3);
}

INSTANTIATE_TEST_SUITE_P(Sqlite, SqliteStatementTimeout, testing::Values(Engine::SQLite),
                         engineName);

}  // namespace
}  // namespace db::test
