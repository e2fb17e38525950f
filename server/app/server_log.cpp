#include "app/server_log.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace app {

ServerLog::ServerLog(std::filesystem::path folder, std::string programName, Clock clock)
    : folder_(std::move(folder)), program_(std::move(programName)), clock_(std::move(clock)) {}

std::tm ServerLog::localNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::string ServerLog::formatLine(std::string_view program, unsigned threadId, const std::tm& time,
                                  std::string_view text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, ": %08X: %02d:%02d:%02d []:", threadId, time.tm_hour,
                  time.tm_min, time.tm_sec);
    std::string line(program);
    line += stamp;
    line += text;
    return line;
}

std::string ServerLog::fileName(const std::tm& date) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d.log", date.tm_year + 1900, date.tm_mon + 1,
                  date.tm_mday);
    return name;
}

void ServerLog::write(std::string_view text) {
    try {
        std::tm now = clock_();
        std::string line = formatLine(program_, static_cast<unsigned>(gettid()), now, text);
        std::lock_guard lock(mutex_);
        std::error_code ignored;
        std::filesystem::create_directories(folder_, ignored);
        std::ofstream file(folder_ / fileName(now), std::ios::app | std::ios::binary);
        file << line << '\n';
    } catch (...) {
        // Logging must never take a request down with it.
    }
}

}  // namespace app
