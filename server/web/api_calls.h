#pragma once
// Calls under /api: the visit check, the session, the session's queue, the handler, the answer.
// Everything here runs on the worker pool, never on an I/O thread.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "app/server_module.h"
#include "session/database_probe.h"
#include "session/session_store.h"
#include "web/answer.h"
#include "web/request.h"
#include "web/worker_pool.h"

namespace web {

class Call;
class SessionCalls;
using Respond = std::function<void(Answer)>;

class ApiCalls {
  public:
    ApiCalls(const app::ServerModule& server, session::SessionStore& sessions, WorkerPool& workers)
        : server_(server), sessions_(sessions), workers_(workers), probe_(server) {}

    // request.route is set.
    void handle(Request request, Respond respond);

  private:
    struct Pending;
    void route(const std::shared_ptr<Pending>& pending);
    template <class Work>
    void guarded(Pending& pending, Work work);
    Answer startSession(const Request& request, const std::string& visit);
    Answer endSession(const Request& request, const std::string& visit);
    StringAnswer health();
    Answer progress(session::Session& session, const Request& request);
    Answer runQueued(const std::shared_ptr<session::Session>& session, SessionCalls& calls,
                     const Pending& pending);
    Answer runHandler(const std::shared_ptr<session::Session>& owner, const Pending& pending);
    // How a handler's run ended; what escaped it is the reply's box by then.
    struct HandlerEnd {
        enum Kind { Done, Forbidden, Invalid, Again } kind = Done;
        std::string invalidField;  // Invalid: the answer's text
    };
    // Runs the route's handler once; `mayRunAgain`: a lost lock asks for another run instead of
    // a box.
    HandlerEnd callHandler(Call& call, const Request& request, bool mayRunAgain);
    void rememberRenewal(const std::string& oldId, const std::shared_ptr<session::Session>& session,
                         const std::string& requestId);
    std::shared_ptr<session::Session> renewedSession(const std::string& oldId,
                                                     const std::string& requestId);
    std::shared_ptr<SessionCalls> callsOf(session::Session& session);
    StringAnswer sessionGone() const;
    void logError(std::string_view user, const Request& request, std::string_view text);

    const app::ServerModule& server_;
    session::SessionStore& sessions_;
    WorkerPool& workers_;
    session::DatabaseProbe probe_;
    std::mutex callsMutex_;  // guards making a session's queue

    // A call that gave its session a new id may be sent again with the old cookie (its answer,
    // new cookie and all, was lost): for that request id alone, the old id still leads to it.
    struct Renewal {
        std::weak_ptr<session::Session> session;
        std::string requestId;
        std::chrono::steady_clock::time_point until;
    };
    std::mutex renewalsMutex_;
    std::map<std::string, Renewal> renewals_;
};

}  // namespace web
