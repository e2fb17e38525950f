#include "web/api_calls.h"

#include <utility>

#include "db/errors.h"
#include "web/access.h"
#include "web/call_input.h"
#include "web/mime_types.h"
#include "web/refusal_text.h"
#include "web/request_memory.h"
#include "web/routes.h"
#include "web/session_queue.h"
#include "web/static_files.h"

namespace web {
namespace {

std::string sessionCookie(const std::string& visit) {
    return "sid_" + visit;
}

// Over HTTPS the cookie is Secure: a browser never sends it over plain HTTP.
void setCookie(Answer& answer, const Request& request, const std::string& visit,
               const std::string& id) {
    std::string value = id.empty() ? "=; Path=/; HttpOnly; SameSite=Strict; Max-Age=0"
                                   : "=" + id + "; Path=/; HttpOnly; SameSite=Strict";
    if (request.secure) value += "; Secure";
    std::visit([&](auto& a) { a.set(http::field::set_cookie, sessionCookie(visit) + value); },
               answer);
}

StringAnswer forbidden() {
    return errorBoxAnswer(http::status::forbidden, "Forbidden");
}

Answer downloadAnswer(const Request& request, Download& download) {
    FileOptions options;
    options.contentType =
        download.contentType.empty() ? mimeTypeOf(download.fileName) : download.contentType;
    // Revalidated downloads are this user's data: a browser may keep them, a shared cache not.
    options.cacheControl =
        download.caching == Download::Caching::NoStore ? "no-store" : "private, no-cache";
    options.contentDisposition = contentDisposition(download.disposition, download.fileName);
    if (download.file.empty())
        return bytesAnswer(request, std::move(download.bytes), options,
                           download.caching == Download::Caching::Revalidate);
    Answer answer = fileAnswer(request, download.file, options);
    if (statusOf(answer) == http::status::not_found)
        return errorBoxAnswer(http::status::not_found, "Not found: " + download.fileName);
    return answer;
}

// A second long job of a session while one is under way: refused, not queued behind it.
StringAnswer busyAnswer(const std::string& text) {
    Reply reply;
    reply.box(BoxKind::Warning, text);
    reply.failed = true;
    return jsonTextAnswer(http::status::ok, reply.takeText());
}

// Gives a job claim back as the call is answered, or when answering it failed.
class JobRelease {
  public:
    explicit JobRelease(SessionCalls* calls) : calls_(calls) {}
    ~JobRelease() { now(); }
    JobRelease(const JobRelease&) = delete;
    JobRelease& operator=(const JobRelease&) = delete;
    void now() {
        if (calls_) std::exchange(calls_, nullptr)->releaseJob();
    }

  private:
    SessionCalls* calls_;
};

}  // namespace

StringAnswer ApiCalls::sessionGone() const {
    return jsonAnswer(
        http::status::unauthorized,
        {{"error", "session"}, {"message", server_.settings().invalidSessionMessage}});
}

struct ApiCalls::Pending {
    Request request;
    Respond respond;
    std::string visit;
    std::string requestId;
};

// Handlers' errors are answered where they happen; this catches the rest (a session that could
// not be made, memory), which must neither take a worker down nor leave the browser waiting.
template <class Work>
void ApiCalls::guarded(Pending& pending, Work work) {
    try {
        work();
    } catch (const std::exception& error) {
        logError({}, pending.request, error.what());
        pending.respond(errorBoxAnswer(http::status::internal_server_error, kGeneralError));
    }
}

void ApiCalls::handle(Request request, Respond respond) {
    auto pending =
        std::make_shared<Pending>(Pending{std::move(request), std::move(respond), {}, {}});
    // Even finding the session may end one (and close its database connection): not on an I/O
    // thread.
    workers_.post([this, pending] { guarded(*pending, [&] { route(pending); }); });
}

void ApiCalls::route(const std::shared_ptr<Pending>& pending) {
    const Request& request = pending->request;
    const Route& route = *request.route;
    if (route.kind == RouteKind::Health) return pending->respond(health());
    // The visit header is the cross-site request guard: a page of another site cannot set it.
    pending->visit = request.header("X-Visit");
    if (!isHexId(pending->visit)) return pending->respond(forbidden());
    if (route.kind == RouteKind::SessionStart)
        return pending->respond(startSession(request, pending->visit));
    if (route.kind == RouteKind::SessionEnd)
        return pending->respond(endSession(request, pending->visit));

    pending->requestId = request.header("X-Request-Id");
    if (!pending->requestId.empty() && !isHexId(pending->requestId))
        return pending->respond(errorBoxAnswer(http::status::bad_request, "Invalid request id"));
    std::string id = request.cookie(sessionCookie(pending->visit));
    auto session = id.empty() ? nullptr : sessions_.find(id);
    if (!session && !pending->requestId.empty()) session = renewedSession(id, pending->requestId);
    if (!session) return pending->respond(sessionGone());
    if (route.kind == RouteKind::Progress) return pending->respond(progress(*session, request));

    auto calls = callsOf(*session);
    // A long job is claimed as it is accepted: a second one is refused now, not after the first.
    bool ownsJob = false;
    if (route.busyText) {
        auto claim = calls->claimJob(pending->requestId);
        if (claim == SessionCalls::JobClaim::Busy)
            return pending->respond(busyAnswer(*route.busyText));
        ownsJob = claim == SessionCalls::JobClaim::Claimed;
    }
    // The job holds neither the session nor its queue, or an ended session would keep itself.
    calls->submit([this, pending, ownsJob, weak = std::weak_ptr(session)](SessionCalls& calls) {
        JobRelease release(ownsJob ? &calls : nullptr);
        guarded(*pending, [&] {
            auto session = weak.lock();
            Answer answer = session ? runQueued(session, calls, *pending) : sessionGone();
            release.now();
            pending->respond(std::move(answer));
        });
    });
}

std::shared_ptr<SessionCalls> ApiCalls::callsOf(session::Session& session) {
    std::lock_guard guard(callsMutex_);
    if (!session.calls) session.calls = std::make_shared<SessionCalls>(workers_);
    return session.calls;
}

Answer ApiCalls::runQueued(const std::shared_ptr<session::Session>& session, SessionCalls& calls,
                           const Pending& pending) {
    const Request& request = pending.request;
    // A call that waited behind the one that ended its session finds no session.
    if (sessions_.find(session->id()) != session) return sessionGone();
    const bool remembered =
        !pending.requestId.empty() && request.route->kind != RouteKind::Download;
    if (remembered) {
        if (const auto* first = calls.answers.find(pending.requestId)) {
            if (first->path != request.path)
                return errorBoxAnswer(http::status::bad_request, "Request id of another call");
            return first->answer;
        }
    }
    Answer answer = runHandler(session, pending);
    if (remembered)
        calls.answers.remember(pending.requestId, request.path, std::get<StringAnswer>(answer));
    return answer;
}

Answer ApiCalls::runHandler(const std::shared_ptr<session::Session>& owner,
                            const Pending& pending) {
    session::Session& session = *owner;
    const Request& request = pending.request;
    const Route& route = *request.route;
    std::lock_guard serialized(session.lock);
    // Whatever way the call ends, the connection it borrowed goes back to the pool.
    struct CallEnd {
        session::Session& session;
        ~CallEnd() { session.endCall(); }
    } ended{session};
    session.touch();
    if (!permits(route.access, session)) return forbidden();
    CallInput input;
    if (auto refusal = readCallInput(request, input)) return std::move(*refusal);

    // A read that lost to another user's locks runs once more, on a fresh reply; a write never
    // does, since the user may not want it any more once the other's change is seen.
    std::optional<Reply> reply;
    std::optional<Call> call;
    HandlerEnd end;
    for (int attempt = 1; attempt == 1 || end.kind == HandlerEnd::Again; ++attempt) {
        call.emplace(session, server_, reply.emplace(), request.peer, request.forwarded, input);
        end = callHandler(*call, request, route.method == http::verb::get && attempt == 1);
    }
    session.progress.finish();  // whatever the handler left it at, its call is over
    if (end.kind == HandlerEnd::Invalid)
        return errorBoxAnswer(http::status::bad_request, end.invalidField);
    session.touch();
    if (end.kind == HandlerEnd::Forbidden) return forbidden();

    Answer answer = route.kind == RouteKind::Download && call->download && !reply->failed
                        ? downloadAnswer(request, *call->download)
                        : Answer(jsonTextAnswer(http::status::ok, reply->takeText()));
    if (reply->renewSession) {
        std::string oldId = session.id();
        setCookie(answer, request, pending.visit, sessions_.renew(oldId));
        if (!pending.requestId.empty()) rememberRenewal(oldId, owner, pending.requestId);
    }
    if (reply->endSession) {
        sessions_.end(session.id());
        setCookie(answer, request, pending.visit, {});
    }
    return answer;
}

ApiCalls::HandlerEnd ApiCalls::callHandler(Call& call, const Request& request, bool mayRunAgain) {
    Reply& reply = call.reply;
    const std::string& user = call.session.fields.UserCode;
    try {
        request.route->handler(call);
    } catch (const Refused&) {
        reply.failed = true;
    } catch (const Forbidden&) {
        return {HandlerEnd::Forbidden, {}};
    } catch (const InvalidField& error) {
        logError(user, request, error.what());
        return {HandlerEnd::Invalid, error.what()};
    } catch (const db::RefusedValues& error) {
        // The database judged what the user gave (a duplicate code, a value too long): the field
        // in the screens' words, the engine's own after them.
        reply.box(BoxKind::Error, refusalText(error));
        reply.failed = true;
    } catch (const db::LockConflict& error) {
        logError(user, request, error.what());
        if (mayRunAgain) return {HandlerEnd::Again, {}};
        reply.box(BoxKind::Error,
                  request.route->method == http::verb::get ? kReadBusy : kWriteBusy);
        reply.failed = true;
    } catch (const std::exception& error) {
        // Anything else is a fault of ours, the driver's or the machine's: the detail is for the
        // log, never for the screen. A connection that failed so may be broken: it is closed
        // rather than lent to the next call.
        logError(user, request, error.what());
        if (dynamic_cast<const db::Error*>(&error) &&
            !dynamic_cast<const db::TimeoutError*>(&error))
            call.session.endCall(true);
        reply.box(BoxKind::Error, kGeneralError);
        reply.failed = true;
    } catch (...) {
        logError(user, request, "unknown error");
        reply.box(BoxKind::Error, kGeneralError);
        reply.failed = true;
    }
    return {};
}

void ApiCalls::rememberRenewal(const std::string& oldId,
                               const std::shared_ptr<session::Session>& session,
                               const std::string& requestId) {
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard guard(renewalsMutex_);
    std::erase_if(renewals_, [&](const auto& entry) { return entry.second.until < now; });
    // Long enough for a browser's retries to give up.
    renewals_[oldId] = {session, requestId, now + std::chrono::minutes(5)};
}

std::shared_ptr<session::Session> ApiCalls::renewedSession(const std::string& oldId,
                                                           const std::string& requestId) {
    std::lock_guard guard(renewalsMutex_);
    auto it = renewals_.find(oldId);
    if (it == renewals_.end() || it->second.requestId != requestId ||
        it->second.until < std::chrono::steady_clock::now())
        return nullptr;
    return it->second.session.lock();
}

Answer ApiCalls::progress(session::Session& session, const Request& request) {
    Reply reply;
    try {
        request.route->progress(session.progress.read(), reply);
    } catch (const std::exception& error) {
        logError({}, request, error.what());  // the user's fields belong to the queued calls
        reply.box(BoxKind::Error, kGeneralError);
        reply.failed = true;
    }
    return jsonTextAnswer(http::status::ok, reply.takeText());
}

// A page load is a new visit: the session of the visit before it (same tab) ends with it.
Answer ApiCalls::startSession(const Request& request, const std::string& visit) {
    if (std::string previous = request.cookie(sessionCookie(visit)); !previous.empty())
        sessions_.end(previous);
    auto session = sessions_.create(request.peer);
    const auto& settings = server_.settings();
    Answer answer =
        jsonAnswer(http::status::ok, {{"title", settings.sessionTitle},
                                      {"serverTitle", settings.title},
                                      {"invalidSessionMessage", settings.invalidSessionMessage}});
    setCookie(answer, request, visit, session->id());
    return answer;
}

Answer ApiCalls::endSession(const Request& request, const std::string& visit) {
    if (std::string id = request.cookie(sessionCookie(visit)); !id.empty()) sessions_.end(id);
    Answer answer = jsonAnswer(http::status::ok, nlohmann::json::object());
    setCookie(answer, request, visit, {});
    return answer;
}

// For monitors and load balancers: the version, whether the database answers within a short
// deadline, and the sessions open; 503 while the database does not answer. Nothing about the
// database or the settings: the call needs no session, so anyone who reaches the port may make
// it.
StringAnswer ApiCalls::health() {
    constexpr auto kDeadline = std::chrono::seconds(2);
    const bool database = probe_.reachable(kDeadline);
    const size_t visitors = sessions_.visitors();
    StringAnswer answer =
        jsonAnswer(database ? http::status::ok : http::status::service_unavailable,
                   {{"version", server_.settings().version},
                    {"database", database},
                    {"sessions", sessions_.size() - std::min(visitors, sessions_.size())},
                    {"visitors", visitors}});
    answer.set(http::field::cache_control, "no-store");
    return answer;
}

// The user and the call, never the body: it may hold a password.
void ApiCalls::logError(std::string_view user, const Request& request, std::string_view text) {
    server_.log().write("Error in " + std::string(request.message.method_string()) + " " +
                        request.path + " (user " + (user.empty() ? "-" : std::string(user)) +
                        "): " + std::string(text));
}

}  // namespace web
