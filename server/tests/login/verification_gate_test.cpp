#include "login/verification_gate.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Work that counts how many run at once. It stays until as many as the gate should let through
// are running (or no one else is coming), and a moment longer, so that a gate letting more
// through would show it.
struct Overlap {
    Overlap(int company, int items) : company(company), waiting(items) {}

    void work() {
        std::unique_lock lock(mutex);
        most = std::max(most, ++running);
        --waiting;
        changed.notify_all();
        changed.wait_for(lock, 2s, [&] { return running >= company || waiting == 0; });
        lock.unlock();
        std::this_thread::sleep_for(5ms);
        lock.lock();
        --running;
    }

    const int company;
    int waiting;
    int running = 0;
    int most = 0;
    std::mutex mutex;
    std::condition_variable changed;
};

TEST(VerificationGate, NoMoreThanItsSlotsRunAtOnce) {
    for (int slots : {1, 2}) {
        login::VerificationGate gate(slots);
        Overlap overlap(slots, 8);
        std::vector<std::thread> threads;
        for (int i = 0; i < 8; ++i)
            threads.emplace_back([&] { gate.run([&] { overlap.work(); }); });
        for (auto& thread : threads) thread.join();
        EXPECT_EQ(overlap.most, slots);
    }
}

TEST(VerificationGate, GivesTheResultAndFreesItsSlotWhateverTheWorkDoes) {
    login::VerificationGate gate(1);
    EXPECT_EQ(gate.run([] { return 42; }), 42);
    EXPECT_THROW(gate.run([]() -> bool { throw std::runtime_error("out of memory"); }),
                 std::runtime_error);
    auto next = std::async(std::launch::async, [&] { return gate.run([] { return true; }); });
    ASSERT_EQ(next.wait_for(5s), std::future_status::ready) << "the slot was not freed";
    EXPECT_TRUE(next.get());
}

TEST(VerificationGate, OneSlotPerCoreAtMostFour) {
    auto cores = static_cast<std::ptrdiff_t>(std::thread::hardware_concurrency());
    EXPECT_EQ(login::VerificationGate::defaultSlots(), std::clamp<std::ptrdiff_t>(cores, 1, 4));
}

}  // namespace
