#include "web/idle_trim.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits for what must happen soon; gives up after seconds, not milliseconds.
bool eventually(const std::function<bool()>& condition) {
    for (int tries = 0; tries < 500 && !condition(); ++tries) std::this_thread::sleep_for(10ms);
    return condition();
}

TEST(IdleTrim, GivesMemoryBackOnlyOnceNoCallRuns) {
    web::IdleTrim trim(20ms, 0);
    trim.callStarted();
    trim.callStarted();
    trim.callEnded();
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(trim.trims(), 0);  // one call still runs
    trim.callEnded();
    EXPECT_TRUE(eventually([&] { return trim.trims() == 1; }));
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(trim.trims(), 1);  // once per quiet spell, not over and over
    trim.callStarted();
    trim.callEnded();
    EXPECT_TRUE(eventually([&] { return trim.trims() == 2; }));
}

TEST(IdleTrim, KeepsWhatEverydayCallsLeaveFree) {
    web::IdleTrim trim(20ms, size_t{1} << 40);
    trim.callStarted();
    trim.callEnded();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(trim.trims(), 0);
}

}  // namespace
