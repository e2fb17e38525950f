// The salary ledger server: one long-lived process serving the browser client and its API.
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/server_module.h"
#include "common/server_options.h"
#include "maintenance/backup_schedule.h"
#include "maintenance/server_lock.h"
#include "program/routes.h"
#include "session/session_store.h"
#include "web/web_server.h"

// jemalloc's settings, read as it starts (the build links it in; the sanitizers' build has no use
// for them). Pages freed and not used again within its decay time (ten seconds) go back to the
// system from its own background thread, whichever arena holds them and whether or not any
// thread allocates: the memory of a busy spell goes back once it is over, while calls that come
// one after another reuse what the last one freed without faulting it in again. One arena a
// core, used by whichever worker runs there, not four a core: the workers share what they free,
// and they seldom meet at an arena's lock. A hundred clerks at once on two cores took
// the server to 416 MB with four arenas, to 366 MB so (746 MB with 60 on 15 cores).
extern "C" {
const char* malloc_conf = "background_thread:true,percpu_arena:percpu";
}

namespace {

std::filesystem::path programFile() {
    return std::filesystem::read_symlink("/proc/self/exe");
}

// SIGINT and SIGTERM stop the server cleanly from a thread of their own. They are blocked before
// any other thread starts (the web server's workers start with it), so that only sigwait sees
// them.
sigset_t blockStopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return signals;
}

// Up to 512 browser connections plus a database connection per session and the files being
// sent: more than the usual soft limit of 1024 descriptors, so take what the hard limit allows.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// A setting that cannot be understood, or HTTPS that cannot be had, stops the start: the office
// would rather hear of it than have the server run without its backups or send passwords in the
// clear. The exit status is EX_CONFIG, which the service unit does not restart on.
constexpr int kConfigurationError = 78;

int refuseToStart(const app::ServerModule& server, const std::string& why,
                  int status = kConfigurationError) {
    server.log().write(why);
    std::cerr << why << '\n';
    return status;
}

std::thread stopOnSignal(sigset_t signals, web::WebServer& web) {
    return std::thread([signals, &web] {
        int received = 0;
        sigwait(&signals, &received);
        web.stop();
    });
}

}  // namespace

int main() {
    const sigset_t stopSignals = blockStopSignals();
    raiseDescriptorLimit();
    const auto program = programFile();
    app::ServerModule server(program.parent_path(), program.filename().string(),
                             app::ServerSettings::withTestOverrides());
    try {
        server.prepareFolders();
    } catch (const app::StartupError& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }

    // The one server of this folder: not beside another, nor in the middle of a restore.
    std::optional<maintenance::ServerLock> lock;
    try {
        lock = maintenance::ServerLock::take(server.dataFilesFolder());
    } catch (const std::exception& error) {
        return refuseToStart(server, error.what(), 1);
    }
    if (!lock)
        return refuseToStart(server,
                             "Another server, or a restore of the database, holds " +
                                 maintenance::ServerLock::fileIn(server.dataFilesFolder()).string(),
                             1);
    common::ServerOptions options;
    try {
        options = common::readServerOptions(server.dataFile("etc/jdata.ini"));
    } catch (const std::exception& error) {
        return refuseToStart(server, error.what());
    }
    server.log().keepDays(options.logDays);

    const auto cacheRoot = server.tempFolder() / "sessions";
    std::error_code ignored;
    std::filesystem::remove_all(cacheRoot, ignored);  // left over from an earlier run
    app::ServerSettings storeSettings = server.settings();
    storeSettings.databaseConnections = static_cast<size_t>(options.databaseConnections);
    storeSettings.documentsKept = static_cast<size_t>(options.sessionDocuments);
    session::SessionStore sessions(storeSettings, cacheRoot);
    web::Limits limits;
    limits.trustedProxies = options.trustedProxies;
    web::WebServer web(server, sessions, limits);
    program::addAllRoutes(web);
    if (options.tls()) {
        try {
            web.useTls(options.tlsCertificate, options.tlsKey, options.redirectHttp);
        } catch (const std::exception& error) {
            return refuseToStart(server, error.what());
        }
    }

    const auto& settings = server.settings();
    if (!web.bind("0.0.0.0", settings.port)) {
        std::cerr << "Cannot listen on port " << settings.port << '\n';
        return 1;
    }
    auto signalThread = stopOnSignal(stopSignals, web);
    sessions.startReaper();
    maintenance::BackupSchedule backups(server, options);
    const std::string listening = settings.title + " listening on port " +
                                  std::to_string(settings.port) + (options.tls() ? " (HTTPS)" : "");
    server.log().write(listening);
    std::cout << listening << std::endl;
    web.serve();
    server.log().write(settings.title + " stopped");
    signalThread.join();
    return 0;
}
