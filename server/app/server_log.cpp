#include "app/server_log.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>

#include "app/log_text.h"

namespace app {
namespace {

std::chrono::sys_days dayOf(int year, int month, int day) {
    return std::chrono::year_month_day(std::chrono::year(year), std::chrono::month(month),
                                       std::chrono::day(day));
}

// The day of a log file's name "YYYY-MM-DD.log"; nothing for any other file.
std::optional<std::chrono::sys_days> dayOfFile(const std::string& name) {
    int year = 0, month = 0, day = 0, read = 0;
    if (name.size() != 14 ||
        std::sscanf(name.c_str(), "%4d-%2d-%2d.log%n", &year, &month, &day, &read) != 3 ||
        read != 14)
        return std::nullopt;
    std::chrono::year_month_day date{std::chrono::year(year), std::chrono::month(month),
                                     std::chrono::day(day)};
    if (!date.ok()) return std::nullopt;
    return std::chrono::sys_days(date);
}

}  // namespace

ServerLog::ServerLog(std::filesystem::path folder, std::string programName, Clock clock)
    : folder_(std::move(folder)), program_(std::move(programName)), clock_(std::move(clock)) {}

std::string ServerLog::formatLine(std::string_view program, unsigned threadId,
                                  const db::DateTime& time, std::string_view text) {
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, ": %08X: %02d:%02d:%02d []:", threadId, time.hour,
                  time.minute, time.second);
    std::string line(program);
    line += stamp;
    line += loggable(text);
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
        const std::string name = fileName(now);
        std::ofstream file(folder_ / name, std::ios::app | std::ios::binary);
        file << line << '\n';
        file.close();
        if (name != lastFile_) {
            lastFile_ = name;
            if (keepDays_ > 0) removeOldFiles(now);
        }
    } catch (...) {
        // Logging must never take a request down with it.
    }
}

// Only files named as the log names its days are touched.
void ServerLog::removeOldFiles(const db::DateTime& today) {
    const auto oldestKept =
        dayOf(today.year, today.month, today.day) - std::chrono::days(keepDays_);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder_, error)) {
        auto day = dayOfFile(entry.path().filename().string());
        if (day && *day < oldestKept && entry.is_regular_file(error))
            std::filesystem::remove(entry.path(), error);
    }
}

}  // namespace app
