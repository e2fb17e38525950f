#include "login/throttle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// A clock that moves only when told.
struct FakeClock {
    std::chrono::steady_clock::time_point now = std::chrono::steady_clock::time_point{} + 1000h;
    login::Throttle::Clock clock() {
        return [this] { return now; };
    }
};

class Throttle : public testing::Test {
  protected:
    FakeClock time;
    login::Throttle throttle{{}, time.clock()};

    // n failed attempts, all of which must be let through.
    void fail(const std::string& name, const std::string& address, int n) {
        for (int i = 0; i < n; ++i)
            ASSERT_TRUE(throttle.admit(name, address).allowed) << name << " attempt " << i + 1;
    }
    bool allowed(const std::string& name, const std::string& address) {
        return throttle.check(name, address).allowed;
    }
};

TEST_F(Throttle, FiveFailuresLockTheNameForEveryAddressButNoOtherName) {
    fail("admin", "10.0.0.1", 4);
    EXPECT_TRUE(allowed("admin", "10.0.0.1"));
    fail("admin", "10.0.0.2", 1);
    EXPECT_FALSE(allowed("admin", "10.0.0.1"));
    EXPECT_FALSE(allowed("admin", "10.0.0.3"));
    EXPECT_FALSE(throttle.admit("admin", "10.0.0.3").allowed);
    EXPECT_TRUE(allowed("user1", "10.0.0.1"));
}

TEST_F(Throttle, EachLockOfANameLastsTwiceTheOneBeforeUpToAnHour) {
    const std::chrono::minutes locks[] = {1min, 2min, 4min, 8min, 16min, 32min, 60min, 60min};
    for (auto lock : locks) {
        fail("admin", "10.0.0.1", 5);
        time.now += lock - 1s;
        EXPECT_FALSE(allowed("admin", "10.0.0.1")) << lock.count() << " min";
        time.now += 1s;
        EXPECT_TRUE(allowed("admin", "10.0.0.1")) << lock.count() << " min";
    }
}

TEST_F(Throttle, FailuresCountOnlyWithinTheWindowAndLocksAreForgottenAfterADay) {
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

TEST_F(Throttle, ASuccessClearsTheNameButGivesTheAddressBackOnlyItsOwnAttempt) {
    fail("admin", "10.0.0.1", 4);
    ASSERT_TRUE(throttle.admit("admin", "10.0.0.1").allowed);
    throttle.succeeded("admin", "10.0.0.1");
    fail("admin", "10.0.0.1", 4);
    EXPECT_TRUE(allowed("admin", "10.0.0.1"));

    // 8 failures so far from the address, 18 after guesses at other names.
    for (int i = 0; i < 10; ++i) fail("guess" + std::to_string(i), "10.0.0.1", 1);
    ASSERT_TRUE(throttle.admit("user1", "10.0.0.1").allowed);
    throttle.succeeded("user1", "10.0.0.1");
    fail("guess-a", "10.0.0.1", 1);
    EXPECT_TRUE(allowed("user1", "10.0.0.1"));
    fail("guess-b", "10.0.0.1", 1);
    EXPECT_FALSE(allowed("user1", "10.0.0.1"));
    EXPECT_TRUE(allowed("user1", "10.0.0.2"));
}

TEST_F(Throttle, TwentyFailuresLockTheAddressForEveryName) {
    for (int i = 0; i < 20; ++i) fail("name" + std::to_string(i), "10.0.0.1", 1);
    EXPECT_FALSE(allowed("someone-new", "10.0.0.1"));
    EXPECT_TRUE(allowed("someone-new", "10.0.0.2"));
    time.now += 1min;
    EXPECT_TRUE(allowed("someone-new", "10.0.0.1"));
}

TEST_F(Throttle, NamesCountTogetherAsTheDatabaseComparesThem) {
    fail("Admin", "10.0.0.1", 2);
    fail("ADMIN  ", "10.0.0.2", 2);
    fail("admin", "10.0.0.3", 1);
    EXPECT_FALSE(allowed("aDmIn", "10.0.0.4"));
    EXPECT_TRUE(allowed(" admin", "10.0.0.4"));  // leading blanks count in a comparison

    const std::pair<std::string, std::string> keys[] = {
        {"Admin", "admin"}, {"ADMIN \t", "admin \t"}, {"ผู้ใช้ ", "ผู้ใช้"}, {"", ""}, {"   ", ""}};
    for (const auto& [typed, key] : keys) EXPECT_EQ(login::nameKey(typed), key) << typed;
}

TEST_F(Throttle, OnlyTheFirstRefusalOfEachLockIsReported) {
    fail("admin", "10.0.0.1", 5);
    EXPECT_TRUE(throttle.check("admin", "10.0.0.1").firstRefusal);
    EXPECT_FALSE(throttle.check("admin", "10.0.0.2").firstRefusal);
    EXPECT_FALSE(throttle.admit("admin", "10.0.0.2").firstRefusal);
    EXPECT_FALSE(throttle.check("user1", "10.0.0.1").firstRefusal) << "not refused at all";
    time.now += 1min;
    fail("admin", "10.0.0.1", 5);
    EXPECT_TRUE(throttle.check("admin", "10.0.0.1").firstRefusal);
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
        throttle.admit(name, "10.0.0.1");
        throttle.admit(name, "10.0.0.2");
    };

    lock("a");
    throttle.admit("idle", "10.0.0.3");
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

TEST(ThrottleThreads, ParallelAttemptsGetNoMoreThanTheLimit) {
    login::Throttle throttle;
    std::atomic<int> admitted = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i)
                if (throttle.admit("admin", "10.0." + std::to_string(t) + "." + std::to_string(i))
                        .allowed)
                    ++admitted;
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(admitted, 5);
}

}  // namespace
