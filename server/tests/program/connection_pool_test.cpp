// Many logged-in clerks share the server's few database connections: calls borrow one for their
// work, and the database never sees more than the pool holds.
#include <gtest/gtest.h>

#include <thread>

#include "support/two_groups.h"

namespace {

using nlohmann::json;

class ConnectionPool : public test::TwoGroupsFixture {
  protected:
    static test::ServerOptions pooled() {
        test::ServerOptions options;
        options.databaseConnections = 3;
        options.workerThreads = 8;
        return options;
    }
    // What the database itself holds open for this database, the fixture's own connection
    // aside; SQLite keeps no such count.
    std::optional<int64_t> serverConnections() {
        if (GetParam() != db::Engine::PostgreSQL) return std::nullopt;
        return database.connection()
            .query(
                "SELECT COUNT(*) AS n FROM pg_stat_activity "
                "WHERE datname = current_database() AND pid <> pg_backend_pid()")
            .rows.at(0)
            .integer("n");
    }

    test::TestServer small{pooled()};
};

TEST_P(ConnectionPool, TwentyClerksAtOnceHoldNoMoreThanThePoolsConnections) {
    small.writeDataFile("etc/jdata.ini", database.settingsFile());
    std::vector<test::Visit> clerks;
    for (int i = 0; i < 20; ++i) {
        clerks.emplace_back(small);
        clerks.back().start();
        const std::string login = i % 2 ? "user2" : "user1";
        ASSERT_EQ(clerks.back()
                      .postJson("/api/login", {{"username", login}, {"password", login}})
                      .value("loggedIn", false),
                  true)
            << i;
    }
    std::vector<std::thread> calls;
    std::vector<size_t> listed(clerks.size());
    for (size_t i = 0; i < clerks.size(); ++i)
        calls.emplace_back([&, i] {
            for (int round = 0; round < 3; ++round)
                listed[i] = clerks[i].getRows("/api/personnel")["rows"].size();
        });
    for (auto& call : calls) call.join();
    for (size_t i = 0; i < clerks.size(); ++i)
        EXPECT_EQ(listed[i], i % 2 ? 2u : 5u) << "each clerk their own group's list";
    EXPECT_LE(small.sessions().connections().open(), 3u);
    EXPECT_EQ(small.sessions().connections().lent(), 0u) << "every call gave its connection back";
    if (auto held = serverConnections()) {
        EXPECT_LE(*held, 3);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ConnectionPool,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
