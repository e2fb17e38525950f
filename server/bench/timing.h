#pragma once
// Medians of repeated runs, after a few runs that only warm caches up.
#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {

struct Runs {
    int warmUps = 3;
    int timed = 15;
};

// The median time of `work` in milliseconds.
template <class Work>
double medianMs(const Runs& runs, Work work) {
    for (int i = 0; i < runs.warmUps; ++i) work();
    std::vector<double> times;
    for (int i = 0; i < runs.timed; ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        times.push_back(took.count());
    }
    std::sort(times.begin(), times.end());
    size_t middle = times.size() / 2;
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

}  // namespace bench
