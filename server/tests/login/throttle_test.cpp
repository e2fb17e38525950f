#include "login/throttle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include "support/ledger_database.h"

namespace {

using namespace std::chrono_literals;

// A clock that moves only when told.
struct FakeClock {
    login::WallTime now = std::chrono::sys_days{std::chrono::year{2027} / 1 / 4} + 9h;
    login::Throttle::Clock clock() {
        return [this] { return now; };
    }
};

// Where the failures are kept: in the server's memory alone, or in the table that every server
// on one database shares.
enum class Store { Memory, SQLite, PostgreSQL };

std::string storeName(const testing::TestParamInfo<Store>& info) {
    return info.param == Store::Memory   ? "Memory"
           : info.param == Store::SQLite ? "SQLite"
                                         : "PostgreSQL";
}

class SharedStore : public testing::TestWithParam<Store> {
  protected:
    void SetUp() override {
        if (GetParam() == Store::Memory) return;
        database.emplace(GetParam() == Store::SQLite ? db::Engine::SQLite : db::Engine::PostgreSQL);
        if (!database->available()) GTEST_SKIP() << "SALARY_TEST_PG is not set";
        store.emplace(database->connection());
    }
    void TearDown() override {
        if (store) {
            EXPECT_FALSE(store->failed()) << "counted in memory alone";
        }
    }
    login::FailureStore* shared() { return store ? &*store : nullptr; }

    std::optional<test::LedgerDatabase> database;
    std::optional<login::DatabaseFailures> store;
};

class Throttle : public SharedStore {
  protected:
    FakeClock time;
    login::Throttle throttle{{}, time.clock()};

    login::Throttle::Attempt admit(const std::string& name, const std::string& address) {
        return throttle.admit(name, address, shared());
    }
    // n failed attempts, all of which must be let through.
    void fail(const std::string& name, const std::string& address, int n) {
        for (int i = 0; i < n; ++i) {
            auto attempt = admit(name, address);
            ASSERT_TRUE(attempt.verdict().allowed) << name << " attempt " << i + 1;
            attempt.failed();
        }
    }
    void succeed(const std::string& name, const std::string& address) {
        auto attempt = admit(name, address);
        ASSERT_TRUE(attempt.verdict().allowed) << name;
        attempt.succeeded();
    }
    bool allowed(const std::string& name, const std::string& address) {
        return throttle.check(name, address).allowed;
    }
};

TEST_P(Throttle, FiveFailuresLockTheNameForEveryAddressButNoOtherName) {
    fail("admin", "10.0.0.1", 4);
    EXPECT_TRUE(allowed("admin", "10.0.0.1"));
    fail("admin", "10.0.0.2", 1);
    EXPECT_FALSE(allowed("admin", "10.0.0.1"));
    EXPECT_FALSE(allowed("admin", "10.0.0.3"));
    EXPECT_FALSE(admit("admin", "10.0.0.3").verdict().allowed);
    EXPECT_TRUE(allowed("user1", "10.0.0.1"));
}

TEST_P(Throttle, EachLockOfANameLastsTwiceTheOneBeforeUpToAnHour) {
    const std::chrono::minutes locks[] = {1min, 2min, 4min, 8min, 16min, 32min, 60min, 60min};
    for (auto lock : locks) {
        fail("admin", "10.0.0.1", 5);
        time.now += lock - 1s;
        EXPECT_FALSE(allowed("admin", "10.0.0.1")) << lock.count() << " min";
        time.now += 1s;
        EXPECT_TRUE(allowed("admin", "10.0.0.1")) << lock.count() << " min";
    }
}

TEST_P(Throttle, FailuresCountOnlyWithinTheWindowAndLocksAreForgottenAfterADay) {
    fail("admin", "10.0.0.1", 4);
    time.now += 15min;
    fail("admin", "10.0.0.1", 4);
    EXPECT_TRUE(allowed("admin", "10.0.0.1"));

    fail("admin", "10.0.0.1", 1);  // the first lock: one minute
    time.now += 1min;
    fail("admin", "10.0.0.1", 5);  // the second: two
    time.now += 2min + 24h;
    fail("admin", "10.0.0.1", 5);  // a day later the first again
    time.now += 1min;
    EXPECT_TRUE(allowed("admin", "10.0.0.1"));
}

TEST_P(Throttle, ASuccessClearsTheNameButGivesTheAddressBackOnlyItsOwnAttempt) {
    fail("admin", "10.0.0.1", 4);
    succeed("admin", "10.0.0.1");
    fail("admin", "10.0.0.1", 4);
    EXPECT_TRUE(allowed("admin", "10.0.0.1"));

    // 8 failures so far from the address, 18 after guesses at other names.
    for (int i = 0; i < 10; ++i) fail("guess" + std::to_string(i), "10.0.0.1", 1);
    succeed("user1", "10.0.0.1");
    fail("guess-a", "10.0.0.1", 1);
    EXPECT_TRUE(allowed("user1", "10.0.0.1"));
    fail("guess-b", "10.0.0.1", 1);
    EXPECT_FALSE(allowed("user1", "10.0.0.1"));
    EXPECT_TRUE(allowed("user1", "10.0.0.2"));
}

TEST_P(Throttle, TwentyFailuresLockTheAddressForEveryName) {
    for (int i = 0; i < 20; ++i) fail("name" + std::to_string(i), "10.0.0.1", 1);
    EXPECT_FALSE(allowed("someone-new", "10.0.0.1"));
    EXPECT_TRUE(allowed("someone-new", "10.0.0.2"));
    time.now += 1min;
    EXPECT_TRUE(allowed("someone-new", "10.0.0.1"));
}

TEST_P(Throttle, NamesCountTogetherAsTheDatabaseComparesThem) {
    fail("Admin", "10.0.0.1", 2);
    fail("ADMIN  ", "10.0.0.2", 2);
    fail("admin", "10.0.0.3", 1);
    EXPECT_FALSE(allowed("aDmIn", "10.0.0.4"));
    EXPECT_TRUE(allowed(" admin", "10.0.0.4"));  // leading blanks count in a comparison

    const std::pair<std::string, std::string> keys[] = {
        {"Admin", "admin"}, {"ADMIN \t", "admin \t"}, {"ผู้ใช้ ", "ผู้ใช้"}, {"", ""}, {"   ", ""}};
    for (const auto& [typed, key] : keys) EXPECT_EQ(login::nameKey(typed), key) << typed;
}

TEST_P(Throttle, OnlyTheFirstRefusalOfEachLockIsReported) {
    fail("admin", "10.0.0.1", 5);
    EXPECT_TRUE(throttle.check("admin", "10.0.0.1").firstRefusal);
    EXPECT_FALSE(throttle.check("admin", "10.0.0.2").firstRefusal);
    EXPECT_FALSE(admit("admin", "10.0.0.2").verdict().firstRefusal);
    EXPECT_FALSE(throttle.check("user1", "10.0.0.1").firstRefusal) << "not refused at all";
    time.now += 1min;
    fail("admin", "10.0.0.1", 5);
    EXPECT_TRUE(throttle.check("admin", "10.0.0.1").firstRefusal);
}

// Attempts in flight, ended by the test; attempts behind them wait on threads of their own.
class ThrottleInFlight : public SharedStore {
  protected:
    using Attempt = login::Throttle::Attempt;

    static login::Throttle::Limits limits() {
        login::Throttle::Limits limits;
        limits.failuresPerName = 3;
        limits.failuresPerAddress = 5;
        return limits;
    }

    // `n` attempts let through at once, of one name from many addresses or the reverse.
    std::vector<Attempt> inFlight(int n, bool oneName) {
        std::vector<Attempt> attempts;
        for (int i = 0; i < n; ++i) {
            attempts.push_back(admit(oneName, i));
            EXPECT_TRUE(attempts.back().verdict().allowed) << "attempt " << i + 1;
        }
        return attempts;
    }
    Attempt admit(bool oneName, int i) {
        const std::string other = std::to_string(i);
        return oneName ? throttle.admit("user1", "10.0.0." + other, shared())
                       : throttle.admit("name" + other, "10.0.0.1", shared());
    }
    // Attempts that have to wait, once they all are waiting.
    std::vector<std::future<Attempt>> waiting(int n, bool oneName) {
        std::vector<std::future<Attempt>> attempts;
        for (int i = 0; i < n; ++i)
            attempts.push_back(std::async(std::launch::async,
                                          [this, oneName, i] { return admit(oneName, 100 + i); }));
        for (int spins = 0; throttle.waiting() < static_cast<size_t>(n); ++spins) {
            if (spins == 10'000) {
                ADD_FAILURE() << throttle.waiting() << " of " << n << " attempts waiting";
                break;
            }
            std::this_thread::sleep_for(1ms);
        }
        return attempts;
    }

    FakeClock time;
    login::Throttle throttle{limits(), time.clock()};
};

TEST_P(ThrottleInFlight, RightAttemptsOfOneNameSentTogetherAreNeverRefused) {
    auto first = inFlight(3, true);
    auto behind = waiting(3, true);
    for (auto& attempt : first) attempt.succeeded();
    for (auto& later : behind) {
        Attempt attempt = later.get();
        EXPECT_TRUE(attempt.verdict().allowed);
        attempt.succeeded();
    }
    EXPECT_TRUE(throttle.check("user1", "10.0.0.1").allowed);
}

TEST_P(ThrottleInFlight, WrongAttemptsSentTogetherGetExactlyTheLimitOfVerifiedFailures) {
    for (bool oneName : {true, false}) {
        const int limit = oneName ? 3 : 5;
        auto first = inFlight(limit, oneName);
        auto behind = waiting(2, oneName);
        for (auto& attempt : first) attempt.failed();
        for (auto& later : behind) EXPECT_FALSE(later.get().verdict().allowed) << oneName;
        EXPECT_FALSE(admit(oneName, 200).verdict().allowed) << oneName;
        time.now += 25h;  // every lock over, every failure forgotten
    }
}

TEST_P(ThrottleInFlight, AnAttemptBehindOthersIsJudgedByHowTheyEnd) {
    // A success gives the name all its failures back, and the address only its place.
    const struct {
        bool oneName;
        std::vector<bool> right;  // how those in flight end, in this order
        bool allowed;             // the attempt waiting behind them
        bool lockedAfter;         // once that one has failed too
    } cases[] = {
        {true, {false, false, true}, true, false},
        {true, {true, false, false}, true, true},
        {true, {false, false, false}, false, true},
        {false, {false, false, false, false, true}, true, true},
        {false, {true, false, false, false, false}, true, true},
        {false, {false, false, false, false, false}, false, true},
    };
    for (const auto& c : cases) {
        const std::string what =
            (c.oneName ? "name " : "address ") + testing::PrintToString(c.right);
        auto first = inFlight(static_cast<int>(c.right.size()), c.oneName);
        auto behind = waiting(1, c.oneName);
        for (size_t i = 0; i < first.size(); ++i)
            c.right[i] ? first[i].succeeded() : first[i].failed();
        Attempt attempt = behind[0].get();
        EXPECT_EQ(attempt.verdict().allowed, c.allowed) << what;
        attempt.failed();
        EXPECT_EQ(admit(c.oneName, 300).verdict().allowed, !c.lockedAfter) << what;
        time.now += 25h;  // every lock over, every failure forgotten
    }
}

TEST_P(ThrottleInFlight, AnAttemptThatEndsNeitherWayIsAFailure) {
    for (int i = 0; i < 3; ++i) {
        Attempt attempt = admit(true, i);
        ASSERT_TRUE(attempt.verdict().allowed);
    }
    EXPECT_FALSE(throttle.check("user1", "10.0.0.9").allowed);
}

INSTANTIATE_TEST_SUITE_P(Stores, Throttle,
                         testing::Values(Store::Memory, Store::SQLite, Store::PostgreSQL),
                         storeName);
INSTANTIATE_TEST_SUITE_P(Stores, ThrottleInFlight,
                         testing::Values(Store::Memory, Store::SQLite, Store::PostgreSQL),
                         storeName);

// Two servers on one database: a failure on either counts on both, and a lock made on one holds
// on the other. What one server has in flight is its own.
class ThrottleShared : public SharedStore {};

TEST_P(ThrottleShared, FailuresOnOneServerCountOnTheOther) {
    FakeClock time;
    login::Throttle first({}, time.clock()), second({}, time.clock());
    for (int i = 0; i < 4; ++i) first.admit("admin", "10.0.0.1", shared()).failed();
    EXPECT_TRUE(second.admit("admin", "10.0.0.2", shared()).verdict().allowed);  // the fifth
    EXPECT_FALSE(first.admit("admin", "10.0.0.3", shared()).verdict().allowed);
    EXPECT_FALSE(second.admit("admin", "10.0.0.3", shared()).verdict().allowed);
    time.now += 1min;
    // The lock is over everywhere, and a success on one clears the name for both.
    second.admit("admin", "10.0.0.1", shared()).succeeded();
    for (int i = 0; i < 4; ++i) first.admit("admin", "10.0.0.1", shared()).failed();
    EXPECT_TRUE(second.admit("admin", "10.0.0.1", shared()).verdict().allowed);
}

INSTANTIATE_TEST_SUITE_P(Stores, ThrottleShared, testing::Values(Store::SQLite, Store::PostgreSQL),
                         storeName);

TEST(ThrottleWait, AnAttemptThatWaitedItsBoundIsRefusedAndCountsNothing) {
    FakeClock time;
    login::Throttle::Limits limits;
    limits.inFlightWait = 0ms;
    login::Throttle throttle(limits, time.clock());
    std::vector<login::Throttle::Attempt> first;
    for (int i = 0; i < 5; ++i) first.push_back(throttle.admit("user1", "10.0.0.1"));
    EXPECT_FALSE(throttle.admit("user1", "10.0.0.2").verdict().allowed);
    for (auto& attempt : first) attempt.succeeded();
    for (int i = 0; i < 4; ++i) throttle.admit("user1", "10.0.0.2").failed();
    EXPECT_TRUE(throttle.check("user1", "10.0.0.2").allowed) << "the refusal was no failure";
}

TEST(ThrottleAddress, AnIpv6ClientCountsByItsSlash64) {
    const std::pair<const char*, const char*> keys[] = {
        {"10.1.2.3", "10.1.2.3"},
        {"::ffff:10.1.2.3", "10.1.2.3"},
        {"2001:db8:1:2:aaaa:bbbb:cccc:dddd", "2001:db8:1:2::/64"},
        {"2001:db8:1:2::1", "2001:db8:1:2::/64"},
        {"2001:db8:1:3::1", "2001:db8:1:3::/64"},
        {"not an address", "not an address"},
    };
    for (const auto& [address, key] : keys) EXPECT_EQ(login::addressKey(address), key) << address;
}

TEST(ThrottleMemory, MapsStayBoundedAndIdleEntriesGoFirst) {
    FakeClock time;
    login::Throttle::Limits limits;
    limits.failuresPerName = 2;
    limits.entriesPerMap = 3;
    limits.firstLock = 2h;
    login::Throttle throttle(limits, time.clock());
    auto lock = [&](const std::string& name) {
        throttle.admit(name, "10.0.0.1").failed();
        throttle.admit(name, "10.0.0.2").failed();
    };

    lock("a");
    throttle.admit("idle", "10.0.0.3").failed();
    time.now += 20min;
    lock("b");
    lock("c");  // the full map lets the idle entry go, not the lock of "a"
    EXPECT_FALSE(throttle.check("a", "10.0.0.9").allowed);

    time.now += 20min;
    lock("d");
    lock("e");
    lock("f");  // three locks at most: the least recent ones are forgotten
    EXPECT_TRUE(throttle.check("a", "10.0.0.9").allowed);
    EXPECT_TRUE(throttle.check("b", "10.0.0.9").allowed);
    EXPECT_TRUE(throttle.check("c", "10.0.0.9").allowed);
    for (const char* name : {"d", "e", "f"})
        EXPECT_FALSE(throttle.check(name, "10.0.0.9").allowed) << name;
}

TEST(ThrottleThreads, ParallelAttemptsOfANameAreAllLetThroughWhenRightAndToTheLimitWhenWrong) {
    for (bool right : {true, false}) {
        login::Throttle throttle;
        std::atomic<int> admitted = 0;
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t)
            threads.emplace_back([&, t] {
                for (int i = 0; i < 50; ++i) {
                    auto attempt = throttle.admit(
                        "admin", "10.0." + std::to_string(t) + "." + std::to_string(i));
                    if (!attempt.verdict().allowed) continue;
                    ++admitted;
                    if (right) attempt.succeeded();
                }
            });
        for (auto& thread : threads) thread.join();
        EXPECT_EQ(admitted, right ? 400 : 5) << (right ? "right" : "wrong");
    }
}

}  // namespace
