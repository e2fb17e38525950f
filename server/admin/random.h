#pragma once
// A small seeded generator (splitmix64) whose sequence is the same on every platform and
// library, so the demo data is the same on every run.
#include <cstdint>
#include <span>

namespace admin {

class Random {
  public:
    explicit Random(uint64_t seed) : state_(seed) {}

    uint64_t next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    // A whole number from lo to hi, both included.
    int64_t between(int64_t lo, int64_t hi) {
        return lo + static_cast<int64_t>(next() % static_cast<uint64_t>(hi - lo + 1));
    }
    bool percent(int chance) { return between(1, 100) <= chance; }

    template <typename T>
    const T& pick(std::span<const T> items) {
        return items[static_cast<size_t>(between(0, static_cast<int64_t>(items.size()) - 1))];
    }

  private:
    uint64_t state_;
};

}  // namespace admin
