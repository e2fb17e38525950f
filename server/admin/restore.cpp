#include "admin/restore.h"

#include <algorithm>
#include <ostream>
#include <stdexcept>

#include "admin/schema.h"
#include "admin/settings.h"
#include "admin/upgrade.h"
#include "common/server_options.h"
#include "db/text.h"
#include "maintenance/backups.h"
#include "maintenance/server_lock.h"
#include "maintenance/sqlite_files.h"

namespace admin {
namespace {

std::filesystem::path dataFilesFolder(const std::filesystem::path& settingsFile) {
    return std::filesystem::absolute(settingsFile).parent_path().parent_path();
}

// Backups are of the embedded database; the server databases have their own tools.
std::filesystem::path sqliteDatabase(const std::filesystem::path& settingsFile) {
    const db::ConnectionSettings settings = readSettings(settingsFile);
    if (settings.engine != db::Engine::SQLite)
        throw std::runtime_error(
            "the database is not SQLite; back it up and restore it with its own tools (see the "
            "README)");
    return settings.database;
}

// What a restore puts in place must be whole and a ledger, as SQLite itself reads it, untouched.
void checkBackupFile(const std::filesystem::path& file) {
    const std::string integrity = maintenance::integrityOf(file);
    if (integrity != "ok")
        throw std::runtime_error(file.string() + " fails SQLite's integrity check: " + integrity);
    std::vector<std::string> present;
    for (const std::string& table : maintenance::tablesOf(file))
        present.push_back(db::asciiLower(table));
    for (std::string_view table : kTables) {
        const bool added = std::ranges::find(kAddedTables, table) != kAddedTables.end();
        if (!added && std::ranges::find(present, db::asciiLower(table)) == present.end())
            throw std::runtime_error(file.string() +
                                     " is not a database of the ledger: it has no table " +
                                     std::string(table));
    }
}

}  // namespace

int backUpDatabase(const std::filesystem::path& settingsFile, std::ostream& log) {
    const auto database = sqliteDatabase(settingsFile);
    const auto options = common::readServerOptions(settingsFile);
    const auto taken = maintenance::takeBackup(database, options.backupFolder, options.backupKeep,
                                               db::DateTime::now());
    log << "backup: " << taken.file.string() << ", " << taken.bytes << " bytes\n";
    for (const auto& removed : taken.removed)
        log << "backup: removed " << removed.string() << " (BACKUP_KEEP=" << options.backupKeep
            << ")\n";
    return 0;
}

int restoreDatabase(const std::filesystem::path& settingsFile, const std::filesystem::path& file,
                    std::ostream& log) {
    const auto files = dataFilesFolder(settingsFile);
    auto lock = maintenance::ServerLock::take(files);
    if (!lock) {
        log << "salary-admin: the server is running (it holds "
            << maintenance::ServerLock::fileIn(files).string()
            << "); stop it first (systemctl stop salary), then restore\n";
        return 1;
    }
    const std::filesystem::path database = sqliteDatabase(settingsFile);
    std::error_code error;
    if (std::filesystem::equivalent(file, database, error))
        throw std::runtime_error(file.string() + " is the database itself");
    checkBackupFile(file);

    std::filesystem::path kept;
    if (std::filesystem::exists(database)) {
        maintenance::foldInLog(database);
        kept = database.string() + ".replaced-" + maintenance::momentText(db::DateTime::now());
        std::filesystem::create_hard_link(database, kept);
        for (const char* beside : {"-wal", "-shm"})
            std::filesystem::remove(database.string() + beside);
    }
    maintenance::copySqliteDatabase(file, database, kept);
    log << "restore: " << database.string() << " is now a copy of " << file.string() << '\n';
    if (!kept.empty())
        log << "restore: the database it replaced is kept as " << kept.string() << '\n';
    log << "restore: run salary-admin upgrade, then start the server\n";
    return 0;
}

}  // namespace admin
