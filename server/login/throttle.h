#pragma once
// Failed logins counted per user name and per client address. After too many failures within
// the window, further attempts are refused without verifying anything, for a lock-out period
// that doubles with each lock of the same name or address. Everything is kept in memory, in
// bounded maps, and is safe to use from any thread.
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace login {

struct ThrottleLimits {
    unsigned failuresPerName = 5;
    unsigned failuresPerAddress = 20;
    std::chrono::seconds window{std::chrono::minutes(15)};
    std::chrono::seconds firstLock{std::chrono::minutes(1)};
    std::chrono::seconds longestLock{std::chrono::hours(1)};
    // A name or address without a failure for this long starts again from nothing.
    std::chrono::seconds memory{std::chrono::hours(24)};
    size_t entriesPerMap = 10'000;  // the least recently failed entry gives way
};

class Throttle {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Limits = ThrottleLimits;

    struct Verdict {
        bool allowed = true;
        // The first refusal of a lock: the one worth a log line.
        bool firstRefusal = false;
    };

    explicit Throttle(Limits limits = {}, Clock clock = std::chrono::steady_clock::now);

    // Whether an attempt would be let through now; counts nothing.
    Verdict check(std::string_view name, std::string_view address);
    // Lets an attempt through and counts it as failed in advance, so that attempts sent in
    // parallel cannot all pass before the first of them fails.
    Verdict admit(std::string_view name, std::string_view address);
    // The admitted attempt was right: the name's failures are forgotten and the address gets
    // its attempt back. The address keeps its other failures, or one good account would wipe the
    // record of guessing at all the others.
    void succeeded(std::string_view name, std::string_view address);

  private:
    struct Entry {
        unsigned failures = 0;
        std::chrono::steady_clock::time_point windowStart, lastFailure, lockedUntil;
        unsigned locks = 0;
        bool refusalSeen = false;
    };
    using Map = std::unordered_map<std::string, Entry>;

    Verdict verdictLocked(std::string_view name, std::string_view address);
    bool refuses(Map& map, const std::string& key, std::chrono::steady_clock::time_point now,
                 bool& firstRefusal);
    void fail(Map& map, const std::string& key, unsigned limit,
              std::chrono::steady_clock::time_point now);
    void makeRoom(Map& map, std::chrono::steady_clock::time_point now);

    Limits limits_;
    Clock clock_;
    std::mutex mutex_;
    Map names_;
    Map addresses_;
};

// The key a name is counted under: the way SQL Server compares names, so that "Admin" and
// "admin " count against the same account (ASCII letters folded, trailing blanks dropped).
std::string nameKey(std::string_view typed);
// The key an address is counted under: an IPv6 client owns a whole /64, so that is counted as
// one address; an IPv4-mapped IPv6 address counts as the IPv4 address.
std::string addressKey(std::string_view address);

}  // namespace login
