// The API's worker pool: calls that come one after another stay on one warm worker; calls that
// come together run side by side, those beyond the workers once one falls idle.
#include "web/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <set>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(WorkerPool, CallsOneAfterAnotherStayOnTheWorkerIdleLast) {
    web::WorkerPool pool(8);
    std::set<std::thread::id> threads;
    for (int i = 0; i < 40; ++i) {
        std::promise<std::thread::id> ran;
        pool.post([&] { ran.set_value(std::this_thread::get_id()); });
        threads.insert(ran.get_future().get());
        // The worker has handed its answer on; let it fall idle before the next call comes.
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_EQ(threads.size(), 1u);
}

TEST(WorkerPool, CallsBeyondTheWorkersWaitForOneAndAllRun) {
    constexpr int kWorkers = 3, kJobs = 10;
    web::WorkerPool pool(kWorkers);
    std::promise<void> opened;
    std::shared_future<void> gate = opened.get_future().share();
    std::atomic<int> running = 0, most = 0, done = 0;
    std::promise<void> allDone;
    for (int i = 0; i < kJobs; ++i) {
        pool.post([&] {
            const int now = ++running;
            for (int seen = most; now > seen && !most.compare_exchange_weak(seen, now);) {
            }
            gate.wait_for(10s);
            --running;
            if (++done == kJobs) allDone.set_value();
        });
    }
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(running, kWorkers);  // every worker busy, the rest waiting
    opened.set_value();
    ASSERT_EQ(allDone.get_future().wait_for(10s), std::future_status::ready);
    EXPECT_EQ(most, kWorkers);
}

TEST(WorkerPool, StoppingLetsRunningJobsFinishAndDropsWaitingOnes) {
    std::atomic<int> finished = 0, started = 0;
    std::promise<void> running;
    {
        web::WorkerPool pool(1);
        pool.post([&] {
            ++started;
            running.set_value();
            std::this_thread::sleep_for(50ms);
            ++finished;
        });
        pool.post([&] { ++started; });
        running.get_future().wait();
    }
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(started, 1);
}

}  // namespace
