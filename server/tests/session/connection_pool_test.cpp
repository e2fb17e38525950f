// The server's bounded pool of database connections, and a session's call borrowing from it.
#include "session/connection_pool.h"

#include <gtest/gtest.h>

#include <future>
#include <latch>
#include <thread>

#include "db/transaction.h"
#include "session/session.h"
#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

class Pool : public testing::Test {
  protected:
    db::ConnectionSettings database(const std::string& name) {
        db::ConnectionSettings settings;
        settings.engine = db::Engine::SQLite;
        settings.database = (temp.path() / name).string();
        settings.create = true;
        return settings;
    }
    session::ConnectionPool pool(size_t size, std::chrono::milliseconds wait = 10s) {
        return session::ConnectionPool(
            size,
            [this](const db::ConnectionSettings& settings) {
                ++opened;
                return db::connect(settings);
            },
            wait);
    }

    test::TempFolder temp;
    std::atomic<int> opened = 0;
};

TEST_F(Pool, ConnectionsAreLentAgainAndNeverMoreThanItsSizeAreOpen) {
    auto connections = pool(2);
    const auto a = database("a.db");
    db::Connection* first = nullptr;
    {
        auto lease = connections.borrow(a);
        first = &*lease;
        EXPECT_EQ(connections.lent(), 1u);
    }
    EXPECT_EQ(connections.lent(), 0u);
    EXPECT_EQ(&*connections.borrow(a), first) << "the idle one is lent again";
    EXPECT_EQ(opened, 1);

    // Full, and every connection lent: a borrow waits for one to come back.
    auto one = connections.borrow(a);
    auto two = connections.borrow(a);
    EXPECT_EQ(connections.open(), 2u);
    EXPECT_FALSE(connections.tryBorrow(a));
    std::latch waiting(1);
    auto third = std::async(std::launch::async, [&] {
        waiting.count_down();
        return &*connections.borrow(a);
    });
    waiting.wait();
    EXPECT_EQ(third.wait_for(100ms), std::future_status::timeout);
    db::Connection* given = &*one;
    one.giveBack();
    EXPECT_EQ(third.get(), given);
    EXPECT_EQ(opened, 2);
}

TEST_F(Pool, ABorrowThatFindsNoneInTimeFailsAndAnotherDatabaseTakesAnIdlePlace) {
    auto connections = pool(1, 50ms);
    auto lease = connections.borrow(database("a.db"));
    EXPECT_THROW(connections.borrow(database("a.db")), db::Error);
    lease.giveBack();
    // The settings changed: the idle connection to the old database makes way.
    auto other = connections.borrow(database("b.db"));
    EXPECT_EQ(connections.open(), 1u);
    EXPECT_EQ(opened, 2);
}

TEST_F(Pool, ADiscardedConnectionIsClosedAndADatabaseThatRefusesLeavesNoPlaceTaken) {
    auto connections = pool(1, 50ms);
    {
        auto lease = connections.borrow(database("a.db"));
        lease.discard();
    }
    EXPECT_EQ(connections.open(), 0u);
    db::ConnectionSettings missing = database("no/such/folder/x.db");
    missing.create = false;
    EXPECT_THROW(connections.borrow(missing), db::Error);
    EXPECT_EQ(connections.open(), 0u);
    EXPECT_NO_THROW(connections.borrow(database("a.db")));
}

// A connection that only counts how often it was asked to give back its caches.
class Idler final : public db::Connection {
  public:
    explicit Idler(std::atomic<int>& releases) : releases_(releases) {}
    const db::Dialect& dialect() const override { return dialect_; }
    void setStatementTimeout(std::chrono::seconds) override {}
    void releaseMemory() override { ++releases_; }

  protected:
    std::unique_ptr<db::EngineStatement> newStatement(const std::string&, Reuse) override {
        throw db::Error("no statements here");
    }

  private:
    void beginTransaction() override {}
    void commitTransaction() override {}
    void rollbackTransaction() override {}
    db::Dialect dialect_{db::Engine::SQLite};
    std::atomic<int>& releases_;
};

TEST_F(Pool, AConnectionIdleLongEnoughGivesBackItsCachesOnce) {
    std::atomic<int> releases = 0;
    session::ConnectionPool connections(
        2, [&](const db::ConnectionSettings&) { return std::make_unique<Idler>(releases); }, 1s);
    {
        auto first = connections.borrow(database("a.db"));
        auto second = connections.borrow(database("a.db"));
        second.giveBack();
        std::this_thread::sleep_for(20ms);
        connections.releaseIdleMemory(10ms);
        EXPECT_EQ(releases, 1) << "the lent one keeps its caches";
    }
    connections.releaseIdleMemory(1h);
    EXPECT_EQ(releases, 1) << "the one given back just now is not idle long enough";
    connections.releaseIdleMemory(0ms);
    connections.releaseIdleMemory(0ms);
    EXPECT_EQ(releases, 2) << "each idle connection once";
}

TEST_F(Pool, ASessionBorrowsForACallAndATransactionThatSpansCallsKeepsItsConnection) {
    auto connections = pool(4);
    session::Session session("s", "10.0.0.1", temp.path() / "cache", &connections);
    EXPECT_THROW(session.database(), db::Error) << "not connected";
    session.connectTo(database("a.db"));
    session.endCall();
    EXPECT_EQ(connections.lent(), 0u);

    session.database().execute("CREATE TABLE t (a INTEGER)");
    EXPECT_EQ(connections.lent(), 1u);
    auto second = session.secondConnection();
    EXPECT_EQ(connections.lent(), 2u);
    second.reset();
    session.endCall();
    EXPECT_EQ(connections.lent(), 0u);

    auto transaction = std::make_unique<db::Transaction>(session.database());
    session.endCall();
    EXPECT_EQ(connections.lent(), 1u) << "kept while the transaction is open";
    transaction->commit();
    session.endCall();
    EXPECT_EQ(connections.lent(), 0u);

    session.database();
    const size_t open = connections.open();
    session.endCall(true);
    EXPECT_EQ(connections.open(), open - 1) << "a broken one is closed";
    session.disconnect();
    EXPECT_THROW(session.database(), db::Error);
}

}  // namespace
