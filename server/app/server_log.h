#pragma once
// The server log: one line per call, appended to the day's file "YYYY-MM-DD.log" below the log
// folder, in the form  "<program>: <THREADID>: hh:nn:ss []:<text>". Daily files older than a set
// number of days are removed as each day's first line is written.
#include <atomic>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include "db/value.h"

namespace app {

class ServerLog {
  public:
    using Clock = std::function<db::DateTime()>;  // local date and time

    ServerLog(std::filesystem::path folder, std::string programName,
              Clock clock = db::DateTime::now);

    // Never throws: a log that cannot be written is silently skipped.
    void write(std::string_view text);
    // From the next day's first line on (or the very first line), the files of days more than
    // `days` before that day are removed; 0 keeps every file.
    void keepDays(int days) { keepDays_ = days; }

    // The text as one line: whatever it holds is escaped (app::loggable).
    static std::string formatLine(std::string_view program, unsigned threadId,
                                  const db::DateTime& time, std::string_view text);
    static std::string fileName(const db::DateTime& date);

  private:
    std::filesystem::path folder_;
    std::string program_;
    Clock clock_;
    void removeOldFiles(const db::DateTime& today);

    std::mutex mutex_;  // lines from different threads never interleave
    std::atomic<int> keepDays_ = 0;
    std::string lastFile_;  // the day's file name the last line went to
};

}  // namespace app
