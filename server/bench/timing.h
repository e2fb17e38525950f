#pragma once
// Medians of repeated runs, after a few runs that only warm caches up.
#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace bench {

struct Runs {
    int warmUps = 3;
    int timed = 15;
};

// The median time of `work` in milliseconds; `before` and `after` run around each run, untimed
// (to lay out what the work needs, and to undo what it wrote).
template <class Work, class Before, class After>
double medianMs(const Runs& runs, Work work, Before before, After after) {
    for (int i = 0; i < runs.warmUps; ++i) {
        before();
        work();
        after();
    }
    std::vector<double> times;
    for (int i = 0; i < runs.timed; ++i) {
        before();
        auto start = std::chrono::steady_clock::now();
        work();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        after();
        times.push_back(took.count());
    }
    std::sort(times.begin(), times.end());
    size_t middle = times.size() / 2;
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

// The median times of two works that are compared with each other, run by turns (each going
// first every other time), so that what drifts during the runs (the log's growth, the caches)
// weighs on both alike.
template <class WorkA, class WorkB, class After>
std::pair<double, double> pairedMedianMs(const Runs& runs, WorkA a, WorkB b, After after) {
    std::vector<double> timesA, timesB;
    auto timed = [&](auto& work, std::vector<double>& times, bool kept) {
        auto start = std::chrono::steady_clock::now();
        work();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        after();
        if (kept) times.push_back(took.count());
    };
    for (int i = 0; i < runs.warmUps + runs.timed; ++i) {
        const bool kept = i >= runs.warmUps;
        if (i % 2 == 0) {
            timed(a, timesA, kept);
            timed(b, timesB, kept);
        } else {
            timed(b, timesB, kept);
            timed(a, timesA, kept);
        }
    }
    auto median = [](std::vector<double>& times) {
        std::sort(times.begin(), times.end());
        const size_t middle = times.size() / 2;
        return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
    };
    return {median(timesA), median(timesB)};
}

template <class WorkA, class WorkB>
std::pair<double, double> pairedMedianMs(const Runs& runs, WorkA a, WorkB b) {
    return pairedMedianMs(runs, a, b, [] {});
}

template <class Work>
double medianMs(const Runs& runs, Work work) {
    return medianMs(
        runs, work, [] {}, [] {});
}

}  // namespace bench
