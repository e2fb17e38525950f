#pragma once
// The server's daily backup of its SQLite database at BACKUP_TIME, into BACKUP_FOLDER, keeping
// BACKUP_KEEP. A server that was not running at that time (an office's machine is often off at
// night) takes the backup it missed as it starts. Each backup reads the settings file anew and
// backs up the database it names then; a line in the server log says what was done, or why not.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "app/server_module.h"
#include "common/server_options.h"

namespace maintenance {

class BackupSchedule {
  public:
    // Starts at once when the options name a time; does nothing otherwise. `tick`: how often the
    // clock is looked at (tests that move it need not wait).
    BackupSchedule(const app::ServerModule& server, const common::ServerOptions& options,
                   std::chrono::milliseconds tick = std::chrono::seconds(20));
    // Waits for a backup under way.
    ~BackupSchedule();
    BackupSchedule(const BackupSchedule&) = delete;
    BackupSchedule& operator=(const BackupSchedule&) = delete;

  private:
    void run();
    // The SQLite database the settings file names now; nothing (and a line, once) otherwise.
    std::optional<std::filesystem::path> database();
    void backUp(const std::filesystem::path& database);

    const app::ServerModule& server_;
    const common::ServerOptions options_;
    const std::chrono::milliseconds tick_;
    bool toldNotEmbedded_ = false;
    std::mutex mutex_;
    std::condition_variable stop_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace maintenance
