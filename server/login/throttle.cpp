#include "login/throttle.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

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

Throttle::Throttle(Limits limits, Clock clock) : limits_(limits), clock_(std::move(clock)) {}

Throttle::Verdict Throttle::check(std::string_view name, std::string_view address) {
    std::lock_guard guard(mutex_);
    return verdictLocked(name, address);
}

Throttle::Verdict Throttle::admit(std::string_view name, std::string_view address) {
    std::lock_guard guard(mutex_);
    Verdict verdict = verdictLocked(name, address);
    if (!verdict.allowed) return verdict;
    auto now = clock_();
    fail(names_, nameKey(name), limits_.failuresPerName, now);
    fail(addresses_, addressKey(address), limits_.failuresPerAddress, now);
    return verdict;
}

void Throttle::succeeded(std::string_view name, std::string_view address) {
    std::lock_guard guard(mutex_);
    names_.erase(nameKey(name));
    // A lock that this very attempt started stays: the address had failed often enough.
    auto it = addresses_.find(addressKey(address));
    if (it != addresses_.end() && it->second.failures > 0) --it->second.failures;
}

Throttle::Verdict Throttle::verdictLocked(std::string_view name, std::string_view address) {
    auto now = clock_();
    bool firstForName = false, firstForAddress = false;
    bool nameLocked = refuses(names_, nameKey(name), now, firstForName);
    bool addressLocked = refuses(addresses_, addressKey(address), now, firstForAddress);
    return {!nameLocked && !addressLocked, firstForName || firstForAddress};
}

bool Throttle::refuses(Map& map, const std::string& key, std::chrono::steady_clock::time_point now,
                       bool& firstRefusal) {
    auto it = map.find(key);
    if (it == map.end() || now >= it->second.lockedUntil) return false;
    firstRefusal = !it->second.refusalSeen;
    it->second.refusalSeen = true;
    return true;
}

void Throttle::fail(Map& map, const std::string& key, unsigned limit,
                    std::chrono::steady_clock::time_point now) {
    auto it = map.find(key);
    if (it == map.end()) {
        makeRoom(map, now);
        it = map.emplace(key, Entry{}).first;
    }
    Entry& entry = it->second;
    if (now - entry.lastFailure > limits_.memory) entry = Entry{};
    if (entry.failures == 0 || now - entry.windowStart >= limits_.window) {
        entry.failures = 0;
        entry.windowStart = now;
    }
    entry.lastFailure = now;
    if (++entry.failures < limit) return;

    std::chrono::seconds lock = limits_.firstLock;
    for (unsigned i = 0; i < entry.locks && lock < limits_.longestLock; ++i) lock *= 2;
    entry.locks++;
    entry.lockedUntil = now + std::min(lock, limits_.longestLock);
    entry.failures = 0;
    entry.refusalSeen = false;
}

// Entries that neither lock nor count towards a lock go first; failing that, the one that
// failed least recently.
void Throttle::makeRoom(Map& map, std::chrono::steady_clock::time_point now) {
    if (map.size() < limits_.entriesPerMap) return;
    std::erase_if(map, [&](const auto& item) {
        const Entry& entry = item.second;
        return now >= entry.lockedUntil && now - entry.windowStart >= limits_.window;
    });
    if (map.size() < limits_.entriesPerMap) return;
    auto oldest = std::min_element(map.begin(), map.end(), [](const auto& a, const auto& b) {
        return a.second.lastFailure < b.second.lastFailure;
    });
    map.erase(oldest);
}

}  // namespace login
