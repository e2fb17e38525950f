#pragma once
// Where a request goes once its head is read: refused at once (bad target, unknown API path,
// wrong method, too large), a client file, or an API call.
#include <cstdint>
#include <optional>

#include "web/api_calls.h"
#include "web/client_address.h"
#include "web/limits.h"
#include "web/routes.h"
#include "web/static_files.h"

namespace web {

class Dispatcher {
  public:
    Dispatcher(const app::ServerModule& server, session::SessionStore& sessions,
               const Limits& limits, WorkerPool& workers)
        : limits_(limits),
          proxies_(limits.trustedProxies),
          files_(server.webFolder()),
          calls_(server, sessions, workers) {}

    RouteTable routes;  // filled before the server starts, read-only after
    // Set before the server starts when it serves HTTPS: a request that came in plain is
    // answered with a redirect to the same address over HTTPS, and nothing else.
    bool httpsOnly = false;

    struct Admission {
        std::optional<StringAnswer> refusal;  // answered before any body is read
        uint64_t maxBodyBytes = 0;
    };
    // Checks the head of `request` and sets its client, path, query and route.
    Admission admit(Request& request) const;
    // The 413 answer for a body over the request's limit.
    StringAnswer tooLarge(const Request& request) const;
    // Answers a complete request, now (client files) or later from the worker pool (API calls).
    void dispatch(Request request, Respond respond);

    const TrustedProxies& proxies() const { return proxies_; }

  private:
    const Limits& limits_;
    const TrustedProxies proxies_;
    StaticFiles files_;
    ApiCalls calls_;
};

}  // namespace web
