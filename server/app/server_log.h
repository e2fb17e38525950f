#pragma once
// The server log: one line per call, appended to the day's file "YYYY-MM-DD.log" below the log
// folder, in the form  "<program>: <THREADID>: hh:nn:ss []:<text>".
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace app {

class ServerLog {
public:
    using Clock = std::function<std::tm()>;  // local date and time

    ServerLog(std::filesystem::path folder, std::string programName, Clock clock = localNow);

    // Never throws: a log that cannot be written is silently skipped.
    void write(std::string_view text);

    static std::tm localNow();
    static std::string formatLine(std::string_view program, unsigned threadId, const std::tm& time,
                                  std::string_view text);
    static std::string fileName(const std::tm& date);

private:
    std::filesystem::path folder_;
    std::string program_;
    Clock clock_;
    std::mutex mutex_;  // lines from different threads never interleave
};

}  // namespace app
