#pragma once
// The server log: one line per call, appended to the day's file "YYYY-MM-DD.log" below the log
// folder, in the form  "<program>: <THREADID>: hh:nn:ss []:<text>".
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

    static std::string formatLine(std::string_view program, unsigned threadId,
                                  const db::DateTime& time, std::string_view text);
    static std::string fileName(const db::DateTime& date);

  private:
    std::filesystem::path folder_;
    std::string program_;
    Clock clock_;
    std::mutex mutex_;  // lines from different threads never interleave
};

}  // namespace app
