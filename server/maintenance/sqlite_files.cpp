#include "maintenance/sqlite_files.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>

namespace maintenance {
namespace {

constexpr int kBusyTimeoutMs = 5000;

struct Close {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Database = std::unique_ptr<sqlite3, Close>;

Database open(const std::filesystem::path& file, int flags = SQLITE_OPEN_READWRITE) {
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(file.c_str(), &db, flags, nullptr);
    Database opened(db);
    if (rc != SQLITE_OK)
        throw std::runtime_error("Cannot open " + file.string() + ": " +
                                 (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    return opened;
}

void run(sqlite3* db, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db));
}

// The texts of a one-column statement's rows.
std::vector<std::string> texts(sqlite3* db, const char* sql) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db));
    std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)> guard(statement, sqlite3_finalize);
    std::vector<std::string> found;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = sqlite3_column_text(statement, 0);
        found.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    if (rc != SQLITE_DONE) throw std::runtime_error(std::string(sql) + ": " + sqlite3_errmsg(db));
    return found;
}

std::string firstText(sqlite3* db, const char* sql) {
    auto found = texts(db, sql);
    return found.empty() ? std::string() : found.front();
}

// The whole database in one step: the copy is of one moment. A writer of a database in rollback
// mode may hold it for a moment; WAL databases never keep the copy waiting.
void copyPages(sqlite3* source, sqlite3* target) {
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup) throw std::runtime_error(sqlite3_errmsg(target));
    int rc;
    while ((rc = sqlite3_backup_step(backup, -1)) == SQLITE_BUSY || rc == SQLITE_LOCKED)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) throw std::runtime_error(sqlite3_errstr(rc));
}

void flush(const std::filesystem::path& path, int flags) {
    const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
    if (descriptor < 0 || ::fsync(descriptor) != 0) {
        const std::string why = std::strerror(errno);
        if (descriptor >= 0) ::close(descriptor);
        throw std::runtime_error("Cannot write " + path.string() + " to the disk: " + why);
    }
    ::close(descriptor);
}

// Made empty first, so that the copy is never readable by others, not even for a moment.
void create(const std::filesystem::path& file, const std::filesystem::path& ownerOf) {
    const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        throw std::runtime_error("Cannot create " + file.string() + ": " + std::strerror(errno));
    struct stat owner {};
    if (!ownerOf.empty() && ::stat(ownerOf.c_str(), &owner) == 0) {
        // Made by root, the copy goes to the user the replaced file belonged to (the service's);
        // made by anyone else, it stays theirs.
        if (::fchown(descriptor, owner.st_uid, owner.st_gid) != 0) errno = 0;
        ::fchmod(descriptor, owner.st_mode & 07777);
    }
    ::close(descriptor);
}

void removeUnfinished(const std::filesystem::path& unfinished) {
    std::error_code ignored;
    std::filesystem::remove(unfinished, ignored);
    std::filesystem::remove(unfinished.string() + "-journal", ignored);
}

}  // namespace

std::filesystem::path unfinishedName(const std::filesystem::path& to) {
    return to.parent_path() / ("." + to.filename().string() + ".partial");
}

bool isUnfinishedName(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    return name.starts_with(".") &&
           (name.ends_with(".partial") || name.ends_with(".partial-journal"));
}

void copySqliteDatabase(const std::filesystem::path& from, const std::filesystem::path& to,
                        const std::filesystem::path& ownerOf) {
    if (!std::filesystem::is_regular_file(from))
        throw std::runtime_error("No database file " + from.string());
    const auto unfinished = unfinishedName(to);
    create(unfinished, ownerOf);
    try {
        {
            Database source = open(from);
            Database target = open(unfinished);
            copyPages(source.get(), target.get());
            run(target.get(), "PRAGMA journal_mode=DELETE");
            const std::string check = firstText(target.get(), "PRAGMA quick_check");
            if (check != "ok")
                throw std::runtime_error("The copy of " + from.string() +
                                         " fails SQLite's check: " + check);
        }
        flush(unfinished, O_RDONLY);
        std::filesystem::rename(unfinished, to);
        flush(to.parent_path().empty() ? "." : to.parent_path(), O_RDONLY | O_DIRECTORY);
    } catch (...) {
        removeUnfinished(unfinished);
        throw;
    }
}

std::string integrityOf(const std::filesystem::path& file) {
    if (!std::filesystem::is_regular_file(file))
        throw std::runtime_error("No such file: " + file.string());
    Database db = open(file, SQLITE_OPEN_READONLY);
    return firstText(db.get(), "PRAGMA integrity_check");
}

std::vector<std::string> tablesOf(const std::filesystem::path& file) {
    Database db = open(file, SQLITE_OPEN_READONLY);
    return texts(db.get(), "SELECT name FROM sqlite_master WHERE type = 'table'");
}

void foldInLog(const std::filesystem::path& database) {
    Database db = open(database);
    if (firstText(db.get(), "PRAGMA journal_mode=DELETE") != "delete")
        throw std::runtime_error(database.string() + " is in use: its log cannot be written back");
}

}  // namespace maintenance
