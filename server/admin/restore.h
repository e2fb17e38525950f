#pragma once
// `salary-admin backup` and `salary-admin restore FILE`: the server's backups of an SQLite
// database, by hand.
#include <filesystem>
#include <iosfwd>

namespace admin {

// A backup now, as the server takes its daily one: into BACKUP_FOLDER, keeping BACKUP_KEEP.
// `settingsFile` is files/etc/jdata.ini. Gives the exit status.
int backUpDatabase(const std::filesystem::path& settingsFile, std::ostream& log);

// Puts the backup `file` in the place of the SQLite database that the settings name. Refused
// while the server runs (it holds files/salary.lock), and unless the file passes SQLite's
// integrity check and holds the ledger's tables. The database it replaces is kept beside it as
// "<name>.replaced-YYYY-MM-DD-HHMMSS"; the new file gets its owner and mode. Gives the exit
// status.
int restoreDatabase(const std::filesystem::path& settingsFile, const std::filesystem::path& file,
                    std::ostream& log);

}  // namespace admin
