// A statement that loses to another connection's locks (a deadlock's victim, a lock wait run out)
// is told apart from every other failure, and the connection goes on.
#include <gtest/gtest.h>

#include <future>
#include <optional>
#include <thread>

#include "db/transaction.h"
#include "support/test_databases.h"

namespace db::test {
namespace {

using namespace std::chrono_literals;

using LockConflicts = EngineTest;

TEST_P(LockConflicts, AWaitForAnothersLockRunsOut) {
    createTable("n {int} PRIMARY KEY, v {int}");
    execute("INSERT INTO T (n, v) VALUES (1, 0)");
    auto other = connectAgain();
    if (auto sql = other->dialect().lockTimeoutStatement(1s))
        other->execute(*sql);
    else
        other->execute("PRAGMA busy_timeout = 200");  // SQLite: its busy timeout, shortened
    {
        Transaction holding(*db);
        execute("UPDATE T SET v = 1 WHERE n = 1");
        EXPECT_THROW(other->execute("UPDATE " + table + " SET v = 2 WHERE n = 1"), LockConflict);
        holding.commit();
    }
    EXPECT_EQ(other->execute("UPDATE " + table + " SET v = 3 WHERE n = 1"), 1);
    EXPECT_EQ(query("SELECT v FROM T").rows.at(0).integer(0), 3);
}

// Two transactions that each wait for the other's row: the engine gives one of them up.
TEST_P(LockConflicts, ADeadlocksVictimLosesAndTheOtherGoesOn) {
    if (GetParam() == Engine::SQLite) GTEST_SKIP() << "SQLite's writers take turns whole";
    createTable("n {int} PRIMARY KEY, v {int}");
    execute("INSERT INTO T (n, v) VALUES (1, 0), (2, 0)");
    auto other = connectAgain();
    auto update = [&](Connection& c, int n) {
        c.execute("UPDATE " + table + " SET v = v + 1 WHERE n = :n", {{"n", int64_t{n}}});
    };
    // A transaction that lost is rolled back at once, so that the other may have the rows.
    std::optional<Transaction> first(std::in_place, *db), second(std::in_place, *other);
    update(*db, 1);
    update(*other, 2);
    auto firstLost = std::async(std::launch::async, [&] {
        try {
            update(*db, 2);
            return false;
        } catch (const LockConflict&) {
            first.reset();
            return true;
        }
    });
    std::this_thread::sleep_for(100ms);  // the first waits for row 2 by now
    bool secondLost = false;
    try {
        update(*other, 1);
    } catch (const LockConflict&) {
        second.reset();
        secondLost = true;
    }
    EXPECT_NE(firstLost.get(), secondLost);
}

INSTANTIATE_TEST_SUITE_P(Engines, LockConflicts,
                         testing::Values(Engine::SQLite, Engine::PostgreSQL), engineName);

}  // namespace
}  // namespace db::test
