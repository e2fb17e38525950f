#include "bench/session_cost.h"

#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench/api_client.h"
#include "bench/memory.h"

namespace bench {
namespace {

using namespace std::chrono_literals;

// Runs `work(i)` for i in [0, count) on a few threads at once, as clerks do.
template <class Work>
void together(int count, int threads, Work work) {
    std::atomic<int> next = 0;
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&] {
            for (int i; (i = next++) < count;) work(i);
        });
    for (auto& thread : running) thread.join();
}

// The connections PostgreSQL holds open to the database, this one aside.
long connectionsTo(const std::string& connection) {
    std::unique_ptr<PGconn, decltype(&PQfinish)> pg(PQconnectdb(connection.c_str()), &PQfinish);
    if (PQstatus(pg.get()) != CONNECTION_OK)
        throw std::runtime_error("libpq: " + std::string(PQerrorMessage(pg.get())));
    std::unique_ptr<PGresult, decltype(&PQclear)> result(
        PQexec(pg.get(),
               "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND "
               "pid <> pg_backend_pid()"),
        &PQclear);
    return std::stol(PQgetvalue(result.get(), 0, 0));
}

// Logged in, the personnel list read, the connection closed: the session stays on the server.
void loggedInClerk(const std::string& host, int port, const SessionTarget& target) {
    ApiClient clerk(host, port);
    clerk.logIn(target.user, target.password);
    clerk.get("/api/personnel");
}

void connectionsOfManySessions(const SessionTarget& target) {
    const int perServer = 250;
    together(2 * perServer, 8, [&](int i) {
        loggedInClerk(target.host, i % 2 ? target.secondPostgresPort : target.postgresPort, target);
    });
    std::printf(
        "500 sessions logged in on two servers (PostgreSQL): %ld database connections "
        "held (each server's pool at most 16)\n",
        connectionsTo(target.postgres));
}

// Every tab's lists, as a clerk who has looked at each once.
void openEveryTab(ApiClient& clerk, const std::string& month, const std::string& code) {
    for (const std::string& path :
         {std::string("/api/workspace"), std::string("/api/personnel"),
          std::string("/api/lookups/positions"), std::string("/api/lookups/statuses"),
          std::string("/api/lookups/session"), std::string("/api/employees/choices"),
          std::string("/api/catalogue"),
          "/api/ledger/person?kind=income&code=" + code + "&montid=" + month,
          "/api/ledger/person?kind=deduction&code=" + code + "&montid=" + month,
          "/api/ledger/item?lcode=101&montid=" + month, "/api/documents/monthly?montid=" + month,
          "/api/documents/yearly?year=" + month.substr(0, 4) + "&lcode=101",
          "/api/documents/transfer?montid=" + month, "/api/documents/withholding?montid=" + month,
          "/api/review/month?montid=" + month, "/api/review/totals?montid=" + month,
          "/api/history?montid=" + month})
        clerk.get(path);
}

void memoryPerSession(const SessionTarget& target) {
    ApiClient first(target.host, target.port);
    first.logIn(target.user, target.password);
    const std::string& month = target.month;
    const auto people = first.rows("/api/personnel");
    const std::string code = people.empty() ? "" : people[0].value("code", "");
    openEveryTab(first, month, code);  // the server's caches warm before it is measured
    std::this_thread::sleep_for(3s);
    const double before = memoryOf(target.serverPid).residentMb;
    const int sessions = 200;
    together(sessions, 4, [&](int) {
        ApiClient clerk(target.host, target.port);
        clerk.logIn(target.user, target.password);
        openEveryTab(clerk, month, code);
    });
    std::this_thread::sleep_for(12s);  // quiet: what the sessions keep, not the calls' scratch
    const double after = memoryOf(target.serverPid).residentMb;
    std::printf(
        "resident memory per logged-in session (200, each with every tab opened): "
        "%.0f kB (%.0f MB before, %.0f MB after)\n",
        (after - before) * 1024 / sessions, before, after);
}

// A day of printing: every session's cache keeps its latest documents only.
void tempUnderPrinting(const SessionTarget& target) {
    const int sessions = 20, each = 30;
    together(sessions, 4, [&](int) {
        ApiClient clerk(target.host, target.port);
        clerk.logIn(target.user, target.password);
        const auto people = clerk.rows("/api/personnel");
        const std::string code = people.empty() ? "" : people[0].value("code", "");
        for (int i = 0; i < each; ++i) {
            const auto printed = nlohmann::json::parse(
                clerk.post("/api/documents/payslip", {{"order", {code}},
                                                      {"code", code},
                                                      {"montid", target.month},
                                                      {"picker", target.month}}));
            if (!printed.contains("url"))
                throw std::runtime_error("payslip refused: " + printed.dump());
        }
    });
    uintmax_t bytes = 0, files = 0;
    std::error_code none;
    for (auto it = std::filesystem::recursive_directory_iterator(target.temp, none);
         it != std::filesystem::recursive_directory_iterator(); it.increment(none))
        if (it->is_regular_file(none)) {
            bytes += it->file_size(none);
            ++files;
        }
    std::printf(
        "temp after %d payslips from %d sessions: %ju files, %.1f MB (each session "
        "keeps its latest 10)\n",
        sessions * each, sessions, files, static_cast<double>(bytes) / (1 << 20));
}

}  // namespace

void sessionFigures(const SessionTarget& target) {
    if (target.postgresPort && target.secondPostgresPort) connectionsOfManySessions(target);
    if (target.serverPid) memoryPerSession(target);
    if (!target.temp.empty()) tempUnderPrinting(target);
}

}  // namespace bench
