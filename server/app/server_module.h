#pragma once
// The one application-wide module: fixed settings, the folders beside the program and the log.
// Everything here is safe to use from any session's thread.
#include <atomic>
#include <filesystem>
#include <stdexcept>

#include "app/server_log.h"
#include "app/server_settings.h"

namespace app {

class StartupError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class ServerModule {
  public:
    ServerModule(std::filesystem::path programFolder, std::string programName,
                 ServerSettings settings);

    // Creates temp/, files/ and log/ where missing; a folder that cannot be made stops the start.
    void prepareFolders() const;

    const ServerSettings& settings() const { return settings_; }
    const std::filesystem::path& programFolder() const { return programFolder_; }
    std::filesystem::path dataFilesFolder() const { return programFolder_ / "files"; }
    std::filesystem::path tempFolder() const { return programFolder_ / "temp"; }
    std::filesystem::path logFolder() const { return programFolder_ / "log"; }
    std::filesystem::path webFolder() const { return programFolder_ / "web"; }
    // A file below the data-files folder, e.g. dataFile("etc/jdata.ini").
    std::filesystem::path dataFile(const std::filesystem::path& relative) const {
        return dataFilesFolder() / relative;
    }

    ServerLog& log() const { return log_; }
    // Now, by the settings' clock.
    db::DateTime now() const { return settings_.clock(); }
    // True the first time only: the log says once per run that the database keeps no change
    // history, however many sessions connect to it.
    bool firstHistoryWarning() const { return !historyWarned_.exchange(true); }
    // The same for the tables that closing a month needs.
    bool firstBooksWarning() const { return !booksWarned_.exchange(true); }

  private:
    std::filesystem::path programFolder_;
    ServerSettings settings_;
    mutable ServerLog log_;
    mutable std::atomic<bool> historyWarned_ = false;
    mutable std::atomic<bool> booksWarned_ = false;
};

}  // namespace app
