#pragma once
// The HTTP side: the client's files from web/ and the API under /api, on Boost.Beast. A few I/O
// threads carry every connection; handlers run on a worker pool; the calls of one session run
// one at a time, in the order they arrived, without holding a thread while they wait.
//
// Every API call names its browser visit in the X-Visit header (which also guards against
// cross-site requests); the session id itself travels only in the HttpOnly cookie "sid_<visit>".
// A POST may carry X-Request-Id: a repeat of an id the session has seen gets the first answer
// again, and the handler does not run twice.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/server_module.h"
#include "session/session_store.h"
#include "web/access.h"
#include "web/call.h"
#include "web/download.h"
#include "web/limits.h"
#include "web/reply.h"

namespace web {

enum class Method { Get, Post };

// A registered call as the tests that walk every call see it.
struct RouteSummary {
    Method method;
    std::string path;
    Access access;
    bool upload = false;  // multipart/form-data with one file
};

class WebServer {
  public:
    using Handler = web::Handler;
    using ProgressHandler = web::ProgressHandler;

    WebServer(const app::ServerModule& server, session::SessionStore& sessions, Limits limits = {});
    ~WebServer();
    WebServer(const WebServer&) = delete;
    WebServer& operator=(const WebServer&) = delete;

    // Routes are added before the server serves. Paths begin with /api/.
    //
    // JSON calls: the handler reads the JSON body (POST) or the query (GET) through Call's
    // readers and answers through call.reply.
    void post(const std::string& path, Access access, Handler handler);
    void get(const std::string& path, Access access, Handler handler);
    // A multipart/form-data POST with one file (call.file()) and any text fields; a body larger
    // than maxFileBytes (0: the settings' maxBodyBytes) is refused with 413 before it is read.
    void upload(const std::string& path, Access access, Handler handler, size_t maxFileBytes = 0);
    // The handler sets call.download; when it does not, or the call failed, the reply answers.
    // Downloads only read: a repeated request id runs them again.
    void download(Method method, const std::string& path, Access access, Handler handler);
    // A GET answered beside the session's running call instead of after it: the handler sees
    // only the session's progress slot.
    void progress(const std::string& path, ProgressHandler handler);
    // A POST that runs a long job. While one job call of a session is accepted and not yet
    // answered, another job call of the session is refused at once (not queued) with a warning
    // box `busyText`; a resend of the running call's own request id waits for its answer.
    void job(const std::string& path, Access access, Handler handler, std::string busyText);
    // Every call added so far, the web core's own session calls included, by path.
    std::vector<RouteSummary> routes() const;

    // Before bind: the port speaks HTTPS with this certificate (PEM, its chain after it) and
    // private key, TLS 1.2 or later. Plain HTTP on the port is answered with a redirect to
    // HTTPS when `redirectPlain`, otherwise closed unanswered. Throws std::runtime_error naming
    // what is wrong with the files (a key readable by others among it).
    void useTls(const std::filesystem::path& certificate, const std::filesystem::path& key,
                bool redirectPlain);
    // Serves 0.0.0.0 on the settings' port until stop(); false when the port cannot be had.
    bool listen();
    // The same in two steps: bind (false when the address cannot be had), then serve.
    bool bind(const std::string& address, uint16_t port);
    uint16_t port() const;  // the bound port (for port 0: the one the system chose)
    // Connection I/O errors so far, by kind.
    struct IoFailureCounts {
        uint64_t timeouts = 0, closed = 0, other = 0;
    };
    IoFailureCounts ioFailures() const;
    void serve();
    // From any thread (not from a signal handler): stops taking connections, lets calls under way
    // answer (for Limits::stopGrace at most) and makes serve() return.
    void stop();
    bool running() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The loopback addresses, in either IP version's notation.
bool isLoopback(const std::string& address);

}  // namespace web
