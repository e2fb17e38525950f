// The salary ledger server: one long-lived process serving the browser client and its API.
#include <csignal>
#include <filesystem>
#include <iostream>
#include <thread>

#include "app/server_module.h"
#include "program/routes.h"
#include "session/session_store.h"
#include "web/web_server.h"

namespace {

std::filesystem::path programFile() { return std::filesystem::read_symlink("/proc/self/exe"); }

// SIGINT and SIGTERM stop the server cleanly from a thread of their own.
std::thread stopOnSignal(web::WebServer& web) {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    return std::thread([signals, &web] {
        int received = 0;
        sigwait(&signals, &received);
        web.stop();
    });
}

}  // namespace

int main() {
    const auto program = programFile();
    app::ServerModule server(program.parent_path(), program.filename().string(),
                             app::ServerSettings::withTestOverrides());
    try {
        server.prepareFolders();
    } catch (const app::StartupError& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }

    const auto cacheRoot = server.tempFolder() / "sessions";
    std::error_code ignored;
    std::filesystem::remove_all(cacheRoot, ignored);  // left over from an earlier run
    session::SessionStore sessions(server.settings(), cacheRoot);
    web::WebServer web(server, sessions);
    program::addAllRoutes(web);

    auto signalThread = stopOnSignal(web);
    sessions.startReaper();
    const auto& settings = server.settings();
    server.log().write(settings.title + " listening on port " + std::to_string(settings.port));
    std::cout << settings.title << " listening on port " << settings.port << std::endl;
    bool ok = web.listen();
    if (!ok) {
        std::cerr << "Cannot listen on port " << settings.port << '\n';
        std::exit(1);  // the signal thread is still waiting
    }
    server.log().write(settings.title + " stopped");
    signalThread.join();
    return 0;
}
