#include "web/web_server.h"

#include <atomic>
#include <condition_variable>
#include <thread>
#include <vector>

#include "web/dispatcher.h"
#include "web/listener.h"
#include "web/open_connections.h"

namespace web {

// Members in the order they may be torn down last to first: the workers (joined first) post
// answers to connections on the I/O context, connections give their tickets back to the book
// and use the dispatcher.
struct WebServer::Impl {
    Impl(const app::ServerModule& server, session::SessionStore& sessions, Limits limits)
        : server(server),
          limits(limits),
          dispatcher(server, sessions, this->limits, workers),
          connections(limits.maxConnections, limits.maxConnectionsPerClient),
          failures(server.log(), server.settings().debugLog),
          io(static_cast<int>(limits.ioThreads)),
          workers(server.settings().workerThreads) {}

    void add(Route route) {
        if (serving) throw std::logic_error("Routes are added before the server serves");
        dispatcher.routes.add(std::move(route));
    }
    void runIo();

    const app::ServerModule& server;
    const Limits limits;
    // Outlives every connection, which holds its TLS state.
    std::shared_ptr<net::ssl::context> tls;
    bool redirectPlain = false;
    Dispatcher dispatcher;
    OpenConnections connections;
    IoFailures failures;
    net::io_context io;
    std::shared_ptr<Listener> listener;

    std::mutex mutex;
    std::condition_variable changed;
    bool stopRequested = false;
    size_t ioThreadsDone = 0;
    std::atomic<bool> serving = false;

    WorkerPool workers;
};

WebServer::WebServer(const app::ServerModule& server, session::SessionStore& sessions,
                     Limits limits)
    : impl_(std::make_unique<Impl>(server, sessions, limits)) {
    if (!std::filesystem::exists(server.webFolder() / "index.html"))
        server.log().write("No client files in " + server.webFolder().string());
    impl_->add(Route::session("/api/session", RouteKind::SessionStart, impl_->limits));
    impl_->add(Route::session("/api/session/end", RouteKind::SessionEnd, impl_->limits));
    impl_->add(Route::health("/api/health", impl_->limits));
}

WebServer::~WebServer() = default;

void WebServer::post(const std::string& path, Access access, Handler handler) {
    impl_->add(Route::json(http::verb::post, path, access, std::move(handler), impl_->limits));
}

void WebServer::get(const std::string& path, Access access, Handler handler) {
    impl_->add(Route::json(http::verb::get, path, access, std::move(handler), impl_->limits));
}

void WebServer::upload(const std::string& path, Access access, Handler handler,
                       size_t maxFileBytes) {
    if (maxFileBytes == 0) maxFileBytes = impl_->server.settings().maxBodyBytes;
    impl_->add(Route::upload(path, access, std::move(handler), maxFileBytes, impl_->limits));
}

void WebServer::download(Method method, const std::string& path, Access access, Handler handler) {
    auto verb = method == Method::Get ? http::verb::get : http::verb::post;
    auto route = Route::json(verb, path, access, std::move(handler), impl_->limits);
    route.kind = RouteKind::Download;
    impl_->add(std::move(route));
}

void WebServer::progress(const std::string& path, ProgressHandler handler) {
    impl_->add(Route::progressOf(path, std::move(handler), impl_->limits));
}

void WebServer::job(const std::string& path, Access access, Handler handler, std::string busyText) {
    auto route = Route::json(http::verb::post, path, access, std::move(handler), impl_->limits);
    route.busyText = std::move(busyText);
    impl_->add(std::move(route));
}

std::vector<RouteSummary> WebServer::routes() const {
    std::vector<RouteSummary> summaries;
    for (const Route* route : impl_->dispatcher.routes.all())
        summaries.push_back({route->method == http::verb::get ? Method::Get : Method::Post,
                             route->path, route->access, route->kind == RouteKind::Upload});
    return summaries;
}

void WebServer::useTls(const std::filesystem::path& certificate, const std::filesystem::path& key,
                       bool redirectPlain) {
    if (impl_->listener) throw std::logic_error("TLS is chosen before bind()");
    impl_->tls = loadTlsContext(certificate, key);
    impl_->redirectPlain = redirectPlain;
    impl_->dispatcher.httpsOnly = true;
}

bool WebServer::listen() {
    if (!bind("0.0.0.0", impl_->server.settings().port)) return false;
    serve();
    return true;
}

bool WebServer::bind(const std::string& address, uint16_t port) {
    auto& d = *impl_;
    beast::error_code error;
    auto ip = net::ip::make_address(address, error);
    if (error) return false;
    d.listener =
        std::make_shared<Listener>(d.io, d.dispatcher, d.limits, d.connections, d.failures);
    if (d.tls) d.listener->useTls(d.tls, d.redirectPlain);
    return d.listener->open({ip, port});
}

WebServer::IoFailureCounts WebServer::ioFailures() const {
    const auto counts = impl_->failures.counts();
    return {counts.timeouts, counts.closed, counts.other};
}

uint16_t WebServer::port() const {
    return impl_->listener ? impl_->listener->port() : 0;
}

// An exception out of a completion handler ends only that handler, never an I/O thread.
void WebServer::Impl::runIo() {
    for (;;) {
        try {
            io.run();
            break;
        } catch (const std::exception& error) {
            server.log().write(std::string("Web server: ") + error.what());
        }
    }
    std::lock_guard guard(mutex);
    ++ioThreadsDone;
    changed.notify_all();
}

void WebServer::serve() {
    auto& d = *impl_;
    if (!d.listener) throw std::logic_error("serve() before bind()");
    auto keepRunning = net::make_work_guard(d.io);
    d.listener->start();
    std::vector<std::thread> threads;
    for (size_t i = 0; i < d.limits.ioThreads; ++i) threads.emplace_back([&d] { d.runIo(); });
    d.serving = true;

    std::unique_lock lock(d.mutex);
    d.changed.wait(lock, [&d] { return d.stopRequested; });
    lock.unlock();
    d.listener->stop();
    keepRunning.reset();
    // The I/O threads end once every connection has closed; calls that outlast the grace
    // time are abandoned.
    lock.lock();
    if (!d.changed.wait_for(lock, d.limits.stopGrace,
                            [&] { return d.ioThreadsDone == threads.size(); }))
        d.io.stop();
    lock.unlock();
    for (auto& thread : threads) thread.join();
    d.serving = false;
}

void WebServer::stop() {
    std::lock_guard guard(impl_->mutex);
    impl_->stopRequested = true;
    impl_->changed.notify_all();
}

bool WebServer::running() const {
    return impl_->serving;
}

bool isLoopback(const std::string& address) {
    return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

}  // namespace web
