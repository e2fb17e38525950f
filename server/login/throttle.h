#pragma once
// Failed logins counted per user name and per client address. After too many failures within
// the window, further attempts are refused without verifying anything, for a lock-out period
// that doubles with each lock of the same name or address. Everything is kept in memory, in
// bounded maps, and is safe to use from any thread. Where several servers share one database,
// an attempt names the store of failures they share (login/failure_store.h): the counts are read
// from it before the attempt is judged and changed there as it ends, so that a failure on one
// server counts on all; a store that fails leaves the attempt to this server's own counts.
//
// Only verified failures count. An attempt being verified is in flight: it waits for its turn at
// the bound on verifications (VerificationGate), and is counted apart from the failures. A name
// or address never has more attempts in flight than failures left before its lock, so attempts
// sent in parallel cannot all pass before the first of them fails. An attempt that finds the
// failures and the attempts in flight together at the limit waits for those in flight to end,
// rather than being refused for failures that may never happen, and is then judged by what they
// turned out to be: after a success it goes on, after the failure that locks it is refused. The
// wait is bounded by `inFlightWait`; an attempt still without room then is refused, uncounted.
// Correct logins sent together thus all succeed, and wrong ones get exactly the limit of
// verified guesses before the lock.
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "login/failure_store.h"

namespace login {

struct ThrottleLimits {
    unsigned failuresPerName = 5;
    unsigned failuresPerAddress = 20;
    std::chrono::seconds window{std::chrono::minutes(15)};
    std::chrono::seconds firstLock{std::chrono::minutes(1)};
    std::chrono::seconds longestLock{std::chrono::hours(1)};
    // A name or address without a failure for this long starts again from nothing.
    std::chrono::seconds memory{std::chrono::hours(24)};
    // Real time, unlike the rest: how long an attempt waits for attempts in flight to end. Each
    // is one verification behind the bound on verifications, so this is never reached but when
    // the server is stalled.
    std::chrono::milliseconds inFlightWait{std::chrono::seconds(10)};
    // The least recently failed entry gives way; entries with attempts in flight never do.
    size_t entriesPerMap = 10'000;
};

class Throttle {
  public:
    // Wall-clock time, which every server of the office shares.
    using Clock = std::function<WallTime()>;
    using Limits = ThrottleLimits;

    struct Verdict {
        bool allowed = true;
        // The first refusal of a lock: the one worth a log line.
        bool firstRefusal = false;
    };

    // An attempt let through is in flight until it ends as a success or a failure; one that
    // ends neither way (its verification threw) counts as a failure, as a guess might have.
    class Attempt {
      public:
        Attempt(Attempt&& other) noexcept;
        Attempt& operator=(Attempt&&) = delete;
        ~Attempt();

        const Verdict& verdict() const { return verdict_; }
        // The name's failures are forgotten; the address keeps its own, or one good account
        // would wipe the record of guessing at all the others.
        void succeeded();
        void failed();

      private:
        friend class Throttle;
        Attempt(Throttle* throttle, Verdict verdict, std::string name, std::string address,
                FailureStore* shared);

        Throttle* throttle_;  // null once ended, or when never let through
        Verdict verdict_;
        std::string name_, address_;  // keys
        FailureStore* shared_;
    };

    explicit Throttle(Limits limits = {}, Clock clock = std::chrono::system_clock::now);

    // Whether the name and address are locked as far as this server knows; counts nothing,
    // never waits and asks no database.
    Verdict check(std::string_view name, std::string_view address);
    // Lets an attempt through, possibly after waiting for others in flight, or refuses it. With
    // `shared`, judged by the counts there; the store outlives the attempt.
    Attempt admit(std::string_view name, std::string_view address, FailureStore* shared = nullptr);
    // Attempts waiting in admit for others to end.
    size_t waiting() const;

  private:
    struct Entry {
        FailureRecord record;
        unsigned inFlight = 0;
        bool refusalSeen = false;  // of this server, for its log
    };
    using Map = std::unordered_map<std::string, Entry>;
    using Time = WallTime;

    Verdict verdictLocked(const std::string& name, const std::string& address, Time now);
    bool refuses(Map& map, const std::string& key, Time now, bool& firstRefusal);
    bool hasRoom(Map& map, const std::string& key, unsigned limit, Time now);
    Entry& entry(Map& map, const std::string& key, Time now);
    void age(FailureRecord& record, Time now) const;
    void fail(FailureRecord& record, unsigned limit, Time now) const;
    // The shared counts of a key, into this server's map.
    void refresh(FailureStore& shared, FailureKind kind, Map& map, const std::string& key,
                 Time now);
    // One attempt's end on one key: in the shared store when there is one, else here.
    void record(FailureStore* shared, FailureKind kind, Map& map, const std::string& key,
                unsigned limit, bool success, Time now);
    void end(const std::string& name, const std::string& address, bool success,
             FailureStore* shared);
    void dropIfEmpty(Map& map, const std::string& key);
    void makeRoom(Map& map, Time now);

    Limits limits_;
    Clock clock_;
    mutable std::mutex mutex_;
    std::condition_variable ended_;  // an attempt in flight has ended
    size_t waiting_ = 0;
    Map names_;
    Map addresses_;
    Time lastSweep_{};  // of the shared store's old records
};

// The key a name is counted under: the way SQL Server compares names, so that "Admin" and
// "admin " count against the same account (ASCII letters folded, trailing blanks dropped).
std::string nameKey(std::string_view typed);
// The key an address is counted under: an IPv6 client owns a whole /64, so that is counted as
// one address; an IPv4-mapped IPv6 address counts as the IPv4 address.
std::string addressKey(std::string_view address);

}  // namespace login
