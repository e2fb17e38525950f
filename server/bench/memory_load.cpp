#include "bench/memory_load.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "bench/api_client.h"
#include "bench/memory.h"

namespace bench {
namespace {

// A document run and its PDF read back.
void document(ApiClient& api, const std::string& path, const nlohmann::json& body) {
    const auto answer = nlohmann::json::parse(api.post(path, body));
    if (!answer.contains("url")) throw std::runtime_error(path + " refused: " + answer.dump());
    api.get(answer["url"].get<std::string>());
}

// One lap of a clerk's day: the long lists, a row saved and deleted again, and one of the
// three PDFs in turn. Returns the number of calls made.
long lap(ApiClient& api, const LoadTarget& target, int turn) {
    const std::string& month = target.month;
    api.get("/api/personnel");
    api.get("/api/ledger/person?kind=income&code=" + target.code + "&montid=" + month);
    const nlohmann::json body{{"kind", "income"},
                              {"id", nullptr},
                              {"values",
                               {{"montid", target.openMonth},
                                {"code", target.code},
                                {"lcode", target.incomeItem},
                                {"money", "1,234.50"}}}};
    const auto saved = nlohmann::json::parse(api.post("/api/ledger/person/save", body));
    if (saved.contains("failed")) throw std::runtime_error("save refused: " + saved.dump());
    api.post("/api/ledger/person/delete",
             {{"kind", "income"}, {"id", saved["row"]["id"]}, {"rowver", saved["row"]["rowver"]}});
    api.get("/api/ledger/item?lcode=" + target.lcode + "&montid=" + month);
    api.get("/api/documents/monthly?montid=" + month);
    api.get("/api/review/month?montid=" + month);
    switch (turn % 3) {
        case 0:
            document(api, "/api/documents/transfer/pdf",
                     {{"montid", month}, {"leftOut", target.leftOut}});
            break;
        case 1:
            document(api, "/api/documents/withholding/pdf", {{"montid", month}});
            break;
        default:
            document(api, "/api/documents/summary", {{"picker", month}});
    }
    return 9;
}

// The visits of one round, each from an address of its own.
std::vector<std::unique_ptr<ApiClient>> busySpell(const LoadTarget& target, int round,
                                                  std::atomic<long>& calls, LoadFigures& figures) {
    std::vector<std::unique_ptr<ApiClient>> visits;
    for (int i = 0; i < target.sessions; ++i) {
        const std::string from =
            "127.0." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250);
        visits.push_back(std::make_unique<ApiClient>(target.host, target.port, from));
    }
    // Every visit at once: the logins, then the laps.
    auto together = [&](const std::function<void(int)>& work) {
        std::mutex failedMutex;
        std::exception_ptr failed;
        std::vector<std::thread> threads;
        for (int i = 0; i < target.sessions; ++i) {
            threads.emplace_back([&, i] {
                try {
                    work(i);
                } catch (...) {
                    std::lock_guard guard(failedMutex);
                    if (!failed) failed = std::current_exception();
                }
            });
        }
        for (auto& thread : threads) thread.join();
        if (failed) std::rethrow_exception(failed);
    };
    together([&](int i) { visits[i]->logIn(target.user, target.password); });
    // The logins' own peak (argon2id takes 64 MiB a verification, a few at once) is theirs.
    figures.loginPeakMb = std::max(figures.loginPeakMb, memoryOf(target.serverPid).peakMb);
    resetPeak(target.serverPid);
    together([&](int i) {
        for (int turn = 0; turn < target.laps; ++turn)
            calls += lap(*visits[i], target, i + turn + round);
    });
    figures.peakMb = std::max(figures.peakMb, memoryOf(target.serverPid).peakMb);
    // The server closes connections idle for longer than the quiet spell.
    for (auto& visit : visits) visit->hangUp();
    return visits;
}

}  // namespace

LoadFigures memoryUnderLoad(const LoadTarget& target) {
    LoadFigures figures;
    figures.startMb = memoryOf(target.serverPid).residentMb;
    std::atomic<long> calls = 0;
    for (int round = 0; round < 2; ++round) {
        resetPeak(target.serverPid);
        auto visits = busySpell(target, round, calls, figures);
        std::this_thread::sleep_for(target.quiet);
        figures.quietMb[round] = memoryOf(target.serverPid).residentMb;
        for (auto& visit : visits) visit->post("/api/session/end", nlohmann::json::object());
        visits.clear();
        if (round == 0) {
            std::this_thread::sleep_for(std::chrono::seconds(2));
            figures.endedMb = memoryOf(target.serverPid).residentMb;
        }
    }
    figures.calls = calls;
    return figures;
}

}  // namespace bench
