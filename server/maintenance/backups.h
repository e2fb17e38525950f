#pragma once
// The backups of an SQLite database: each a consistent copy in the backup folder, named after the
// database and the moment, "salary-2026-03-31-020000.db", of which the newest few are kept.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "db/value.h"

namespace maintenance {

struct BackupTaken {
    std::filesystem::path file;
    uintmax_t bytes = 0;
    std::vector<std::filesystem::path> removed;  // older backups beyond the number kept
};

// Into `folder` (made when missing); then the oldest backups of the same database beyond `keep`
// are removed, and what earlier backups cut short left behind. Throws std::runtime_error when
// the backup cannot be taken; the backups there stay as they were then.
BackupTaken takeBackup(const std::filesystem::path& database, const std::filesystem::path& folder,
                       int keep, const db::DateTime& now);

// The backups of `database` in `folder`, oldest first.
std::vector<std::filesystem::path> backupsOf(const std::filesystem::path& database,
                                             const std::filesystem::path& folder);

// "2026-03-31-020000"
std::string momentText(const db::DateTime& moment);

}  // namespace maintenance
