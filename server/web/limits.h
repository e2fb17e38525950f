#pragma once
// How much the HTTP side gives any one client: time to send a request, bytes in it, connections
// held. Slow or idle clients are cut off by these, never by the number of threads.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace web {

struct Limits {
    using Duration = std::chrono::milliseconds;

    size_t ioThreads = 2;
    // A connection waits this long for the first byte of its next request (also the first one).
    Duration idleTimeout{30'000};
    // From a request's first byte to the end of its head.
    Duration headTimeout{10'000};
    // A body (either way) gets this much plus its size at the slowest acceptable rate.
    Duration transferGrace{10'000};
    size_t slowestBytesPerSecond = 32 * 1024;
    // What a stop waits for calls under way before it gives up on them.
    Duration stopGrace{10'000};

    size_t maxConnections = 512;
    // A client's share; a trusted proxy carries many clients and has none (web/client_address.h).
    size_t maxConnectionsPerClient = 64;
    // The reverse proxies whose X-Forwarded-For (or Forwarded) names the client.
    std::vector<std::string> trustedProxies;
    size_t maxHeadBytes = 16 * 1024;
    size_t maxJsonBytes = 1024 * 1024;
    // Arrays and objects inside one another in a JSON body. Copying or comparing a value recurses
    // once a level, so a body of brackets alone would otherwise overflow the stack of whichever
    // handler touched it; no call of ours needs more than a few levels.
    size_t maxJsonDepth = 32;
    // Room for a form's boundaries and part heads on top of an upload's file.
    size_t uploadOverheadBytes = 64 * 1024;

    // Deadline for a body (received or sent) of `bytes`.
    Duration transferTime(size_t bytes) const {
        return transferGrace + Duration(bytes * 1000 / slowestBytesPerSecond);
    }
};

}  // namespace web
