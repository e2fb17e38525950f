#include "app/server_log.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

namespace app {

ServerLog::ServerLog(std::filesystem::path folder, std::string programName, Clock clock)
    : folder_(std::move(folder)), program_(std::move(programName)), clock_(std::move(clock)) {}

std::string ServerLog::formatLine(std::string_view program, unsigned threadId,
                                  const db::DateTime& time, std::string_view text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, ": %08X: %02d:%02d:%02d []:", threadId, time.hour,
                  time.minute, time.second);
    std::string line(program);
    line += stamp;
    line += text;
    return line;
}

std::string ServerLog::fileName(const db::DateTime& date) {
    char name[32];
    std::snprintf(name, sizeof name, "%04d-%02d-%02d.log", date.year, date.month, date.day);
    return name;
}

void ServerLog::write(std::string_view text) {
    try {
        db::DateTime now = clock_();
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
