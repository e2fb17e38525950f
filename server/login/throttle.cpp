#include "login/throttle.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>
#include <utility>

namespace login {

namespace {

// Longer names cannot be in the user table; cutting them only makes two of them share a count.
constexpr size_t kLongestNameKey = 256;

}  // namespace

std::string nameKey(std::string_view typed) {
    std::string key(typed.substr(0, kLongestNameKey));
    key.erase(key.find_last_not_of(' ') + 1);
    for (auto& c : key)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return key;
}

std::string addressKey(std::string_view address) {
    std::string text(address);
    unsigned char bytes[16];
    if (inet_pton(AF_INET6, text.c_str(), bytes) != 1) return text;
    static const unsigned char kMappedIpv4[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    char out[INET6_ADDRSTRLEN];
    if (std::memcmp(bytes, kMappedIpv4, sizeof kMappedIpv4) == 0)
        return inet_ntop(AF_INET, bytes + 12, out, sizeof out);
    std::fill(bytes + 8, bytes + 16, 0);
    return std::string(inet_ntop(AF_INET6, bytes, out, sizeof out)) + "/64";
}

Throttle::Attempt::Attempt(Throttle* throttle, Verdict verdict, std::string name,
                           std::string address, FailureStore* shared)
    : throttle_(throttle),
      verdict_(verdict),
      name_(std::move(name)),
      address_(std::move(address)),
      shared_(shared) {}

Throttle::Attempt::Attempt(Attempt&& other) noexcept
    : throttle_(std::exchange(other.throttle_, nullptr)),
      verdict_(other.verdict_),
      name_(std::move(other.name_)),
      address_(std::move(other.address_)),
      shared_(other.shared_) {}

Throttle::Attempt::~Attempt() {
    failed();
}

void Throttle::Attempt::succeeded() {
    if (auto* throttle = std::exchange(throttle_, nullptr))
        throttle->end(name_, address_, true, shared_);
}

void Throttle::Attempt::failed() {
    if (auto* throttle = std::exchange(throttle_, nullptr))
        throttle->end(name_, address_, false, shared_);
}

Throttle::Throttle(Limits limits, Clock clock) : limits_(limits), clock_(std::move(clock)) {}

Throttle::Verdict Throttle::check(std::string_view name, std::string_view address) {
    std::lock_guard guard(mutex_);
    return verdictLocked(nameKey(name), addressKey(address), clock_());
}

Throttle::Attempt Throttle::admit(std::string_view typedName, std::string_view typedAddress,
                                  FailureStore* shared) {
    std::string name = nameKey(typedName), address = addressKey(typedAddress);
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + limits_.inFlightWait;
    bool lastLook = false;
    for (;;) {
        const Time now = clock_();
        if (shared) {
            refresh(*shared, FailureKind::Name, names_, name, now);
            refresh(*shared, FailureKind::Address, addresses_, address, now);
        }
        Verdict verdict = verdictLocked(name, address, now);
        if (!verdict.allowed) return Attempt(nullptr, verdict, {}, {}, nullptr);
        if (hasRoom(names_, name, limits_.failuresPerName, now) &&
            hasRoom(addresses_, address, limits_.failuresPerAddress, now)) {
            ++entry(names_, name, now).inFlight;
            ++entry(addresses_, address, now).inFlight;
            return Attempt(this, verdict, std::move(name), std::move(address), shared);
        }
        // Only attempts in flight fill the room left (failures alone would have locked).
        if (lastLook) return Attempt(nullptr, {false, false}, {}, {}, nullptr);
        ++waiting_;
        lastLook = ended_.wait_until(lock, deadline) == std::cv_status::timeout;
        --waiting_;
    }
}

size_t Throttle::waiting() const {
    std::lock_guard guard(mutex_);
    return waiting_;
}

void Throttle::end(const std::string& name, const std::string& address, bool success,
                   FailureStore* shared) {
    {
        std::lock_guard guard(mutex_);
        const Time now = clock_();
        // Entries with attempts in flight are never given way.
        --names_.at(name).inFlight;
        --addresses_.at(address).inFlight;
        // The name's failures are forgotten after a success; the address keeps its own.
        record(shared, FailureKind::Name, names_, name, limits_.failuresPerName, success, now);
        if (!success)
            record(shared, FailureKind::Address, addresses_, address, limits_.failuresPerAddress,
                   false, now);
        dropIfEmpty(names_, name);
        dropIfEmpty(addresses_, address);
        if (shared && now - lastSweep_ >= std::chrono::hours(1)) {
            lastSweep_ = now;
            try {
                shared->forget(now - limits_.memory, now);
            } catch (const std::exception&) {
                // Swept again at the next failure.
            }
        }
    }
    ended_.notify_all();
}

void Throttle::record(FailureStore* shared, FailureKind kind, Map& map, const std::string& key,
                      unsigned limit, bool success, Time now) {
    auto apply = [&](FailureRecord& record) {
        if (success)
            record = FailureRecord{};
        else
            fail(record, limit, now);
    };
    Entry& here = map.at(key);
    const Time lockedBefore = here.record.lockedUntil;
    if (shared) {
        try {
            here.record = shared->change(kind, key, apply);
        } catch (const std::exception&) {
            apply(here.record);  // counted here alone
        }
    } else {
        apply(here.record);
    }
    if (here.record.lockedUntil != lockedBefore) here.refusalSeen = false;
}

void Throttle::refresh(FailureStore& shared, FailureKind kind, Map& map, const std::string& key,
                       Time now) {
    FailureRecord stored;
    try {
        stored = shared.read(kind, key);
    } catch (const std::exception&) {
        return;  // what this server knows stands
    }
    auto it = map.find(key);
    if (it == map.end() && stored.empty()) return;
    Entry& here = it != map.end() ? it->second : entry(map, key, now);
    if (stored.lockedUntil != here.record.lockedUntil) here.refusalSeen = false;
    here.record = stored;
}

Throttle::Verdict Throttle::verdictLocked(const std::string& name, const std::string& address,
                                          Time now) {
    bool firstForName = false, firstForAddress = false;
    bool nameLocked = refuses(names_, name, now, firstForName);
    bool addressLocked = refuses(addresses_, address, now, firstForAddress);
    return {!nameLocked && !addressLocked, firstForName || firstForAddress};
}

bool Throttle::refuses(Map& map, const std::string& key, Time now, bool& firstRefusal) {
    auto it = map.find(key);
    if (it == map.end() || now >= it->second.record.lockedUntil) return false;
    firstRefusal = !it->second.refusalSeen;
    it->second.refusalSeen = true;
    return true;
}

// Whether one more attempt in flight could still fail without going past the limit.
bool Throttle::hasRoom(Map& map, const std::string& key, unsigned limit, Time now) {
    auto it = map.find(key);
    if (it == map.end()) return limit > 0;
    age(it->second.record, now);
    return it->second.record.failures + it->second.inFlight < limit;
}

Throttle::Entry& Throttle::entry(Map& map, const std::string& key, Time now) {
    auto it = map.find(key);
    if (it != map.end()) return it->second;
    makeRoom(map, now);
    return map.emplace(key, Entry{}).first->second;
}

// Forgets the failures that the window, or everything that the memory, no longer covers.
void Throttle::age(FailureRecord& record, Time now) const {
    if (now - record.lastFailure > limits_.memory)
        record = FailureRecord{};
    else if (now - record.windowStart >= limits_.window)
        record.failures = 0;
}

void Throttle::fail(FailureRecord& record, unsigned limit, Time now) const {
    age(record, now);
    if (record.failures == 0) record.windowStart = now;
    record.lastFailure = now;
    if (++record.failures < limit) return;

    std::chrono::seconds lock = limits_.firstLock;
    for (unsigned i = 0; i < record.locks && lock < limits_.longestLock; ++i) lock *= 2;
    record.locks++;
    record.lockedUntil = now + std::min(lock, limits_.longestLock);
    record.failures = 0;
}

// An entry that holds nothing: no attempt in flight, no failure, no lock to double.
void Throttle::dropIfEmpty(Map& map, const std::string& key) {
    auto it = map.find(key);
    const Entry& entry = it->second;
    if (entry.inFlight == 0 && entry.record.empty()) map.erase(it);
}

// Entries that neither lock nor count towards a lock go first; failing that, the one that
// failed least recently. Entries with attempts in flight stay whatever the map's size: there
// are no more of them than attempts running.
void Throttle::makeRoom(Map& map, Time now) {
    if (map.size() < limits_.entriesPerMap) return;
    std::erase_if(map, [&](const auto& item) {
        const Entry& entry = item.second;
        return entry.inFlight == 0 && now >= entry.record.lockedUntil &&
               now - entry.record.windowStart >= limits_.window;
    });
    if (map.size() < limits_.entriesPerMap) return;
    auto oldest = map.end();
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->second.inFlight == 0 &&
            (oldest == map.end() ||
             it->second.record.lastFailure < oldest->second.record.lastFailure))
            oldest = it;
    if (oldest != map.end()) map.erase(oldest);
}

}  // namespace login
