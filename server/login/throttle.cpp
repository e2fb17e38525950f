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
                           std::string address)
    : throttle_(throttle),
      verdict_(verdict),
      name_(std::move(name)),
      address_(std::move(address)) {}

Throttle::Attempt::Attempt(Attempt&& other) noexcept
    : throttle_(std::exchange(other.throttle_, nullptr)),
      verdict_(other.verdict_),
      name_(std::move(other.name_)),
      address_(std::move(other.address_)) {}

Throttle::Attempt::~Attempt() {
    failed();
}

void Throttle::Attempt::succeeded() {
    if (auto* throttle = std::exchange(throttle_, nullptr)) throttle->end(name_, address_, true);
}

void Throttle::Attempt::failed() {
    if (auto* throttle = std::exchange(throttle_, nullptr)) throttle->end(name_, address_, false);
}

Throttle::Throttle(Limits limits, Clock clock) : limits_(limits), clock_(std::move(clock)) {}

Throttle::Verdict Throttle::check(std::string_view name, std::string_view address) {
    std::lock_guard guard(mutex_);
    return verdictLocked(nameKey(name), addressKey(address), clock_());
}

Throttle::Attempt Throttle::admit(std::string_view typedName, std::string_view typedAddress) {
    std::string name = nameKey(typedName), address = addressKey(typedAddress);
    std::unique_lock lock(mutex_);
    const auto deadline = std::chrono::steady_clock::now() + limits_.inFlightWait;
    bool lastLook = false;
    for (;;) {
        const Time now = clock_();
        Verdict verdict = verdictLocked(name, address, now);
        if (!verdict.allowed) return Attempt(nullptr, verdict, {}, {});
        if (hasRoom(names_, name, limits_.failuresPerName, now) &&
            hasRoom(addresses_, address, limits_.failuresPerAddress, now)) {
            ++entry(names_, name, now).inFlight;
            ++entry(addresses_, address, now).inFlight;
            return Attempt(this, verdict, std::move(name), std::move(address));
        }
        // Only attempts in flight fill the room left (failures alone would have locked).
        if (lastLook) return Attempt(nullptr, {false, false}, {}, {});
        ++waiting_;
        lastLook = ended_.wait_until(lock, deadline) == std::cv_status::timeout;
        --waiting_;
    }
}

size_t Throttle::waiting() const {
    std::lock_guard guard(mutex_);
    return waiting_;
}

void Throttle::end(const std::string& name, const std::string& address, bool success) {
    {
        std::lock_guard guard(mutex_);
        const Time now = clock_();
        // Entries with attempts in flight are never given way.
        Entry& byName = names_.at(name);
        Entry& byAddress = addresses_.at(address);
        --byName.inFlight;
        --byAddress.inFlight;
        if (success) {
            byName.forget();
        } else {
            fail(byName, limits_.failuresPerName, now);
            fail(byAddress, limits_.failuresPerAddress, now);
        }
        dropIfEmpty(names_, name);
        dropIfEmpty(addresses_, address);
    }
    ended_.notify_all();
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
    if (it == map.end() || now >= it->second.lockedUntil) return false;
    firstRefusal = !it->second.refusalSeen;
    it->second.refusalSeen = true;
    return true;
}

// Whether one more attempt in flight could still fail without going past the limit.
bool Throttle::hasRoom(Map& map, const std::string& key, unsigned limit, Time now) {
    auto it = map.find(key);
    if (it == map.end()) return limit > 0;
    age(it->second, now);
    return it->second.failures + it->second.inFlight < limit;
}

Throttle::Entry& Throttle::entry(Map& map, const std::string& key, Time now) {
    auto it = map.find(key);
    if (it != map.end()) return it->second;
    makeRoom(map, now);
    return map.emplace(key, Entry{}).first->second;
}

// Forgets the failures that the window, or everything that the memory, no longer covers.
void Throttle::age(Entry& entry, Time now) const {
    if (now - entry.lastFailure > limits_.memory)
        entry.forget();
    else if (now - entry.windowStart >= limits_.window)
        entry.failures = 0;
}

void Throttle::fail(Entry& entry, unsigned limit, Time now) {
    age(entry, now);
    if (entry.failures == 0) entry.windowStart = now;
    entry.lastFailure = now;
    if (++entry.failures < limit) return;

    std::chrono::seconds lock = limits_.firstLock;
    for (unsigned i = 0; i < entry.locks && lock < limits_.longestLock; ++i) lock *= 2;
    entry.locks++;
    entry.lockedUntil = now + std::min(lock, limits_.longestLock);
    entry.failures = 0;
    entry.refusalSeen = false;
}

// An entry that holds nothing: no attempt in flight, no failure, no lock to double.
void Throttle::dropIfEmpty(Map& map, const std::string& key) {
    auto it = map.find(key);
    const Entry& entry = it->second;
    if (entry.inFlight == 0 && entry.failures == 0 && entry.locks == 0) map.erase(it);
}

// Entries that neither lock nor count towards a lock go first; failing that, the one that
// failed least recently. Entries with attempts in flight stay whatever the map's size: there
// are no more of them than attempts running.
void Throttle::makeRoom(Map& map, Time now) {
    if (map.size() < limits_.entriesPerMap) return;
    std::erase_if(map, [&](const auto& item) {
        const Entry& entry = item.second;
        return entry.inFlight == 0 && now >= entry.lockedUntil &&
               now - entry.windowStart >= limits_.window;
    });
    if (map.size() < limits_.entriesPerMap) return;
    auto oldest = map.end();
    for (auto it = map.begin(); it != map.end(); ++it)
        if (it->second.inFlight == 0 &&
            (oldest == map.end() || it->second.lastFailure < oldest->second.lastFailure))
            oldest = it;
    if (oldest != map.end()) map.erase(oldest);
}

}  // namespace login
