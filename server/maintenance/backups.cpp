#include "maintenance/backups.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "maintenance/sqlite_files.h"

namespace maintenance {
namespace {

// "<stem>-YYYY-MM-DD-HHMMSS.db": the stem, then digits where the moment's digits go.
bool isBackupOf(const std::string& stem, const std::string& name) {
    const std::string shape = "0000-00-00-000000.db";
    if (name.size() != stem.size() + 1 + shape.size() || !name.starts_with(stem + "-"))
        return false;
    for (size_t i = 0; i < shape.size(); ++i) {
        const char c = name[stem.size() + 1 + i];
        if (shape[i] == '0' ? !std::isdigit(static_cast<unsigned char>(c)) : c != shape[i])
            return false;
    }
    return true;
}

// A backup cut short (a crash, SIGKILL) leaves its hidden file; an hour on, nothing still writes
// it.
void removeLeftovers(const std::filesystem::path& folder) {
    const auto anHourAgo = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (isUnfinishedName(entry.path()) && entry.last_write_time(error) < anHourAgo)
            std::filesystem::remove(entry.path(), error);
}

}  // namespace

std::string momentText(const db::DateTime& moment) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d-%02d%02d%02d", moment.year, moment.month,
                  moment.day, moment.hour, moment.minute, moment.second);
    return text;
}

std::vector<std::filesystem::path> backupsOf(const std::filesystem::path& database,
                                             const std::filesystem::path& folder) {
    const std::string stem = database.stem().string();
    std::vector<std::filesystem::path> found;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (isBackupOf(stem, entry.path().filename().string()) && entry.is_regular_file(error))
            found.push_back(entry.path());
    std::ranges::sort(found);  // the moment's digits sort as the moments do
    return found;
}

BackupTaken takeBackup(const std::filesystem::path& database, const std::filesystem::path& folder,
                       int keep, const db::DateTime& now) {
    std::filesystem::create_directories(folder);
    removeLeftovers(folder);
    BackupTaken taken;
    taken.file = folder / (database.stem().string() + "-" + momentText(now) + ".db");
    copySqliteDatabase(database, taken.file);
    taken.bytes = std::filesystem::file_size(taken.file);
    auto all = backupsOf(database, folder);
    const size_t kept = static_cast<size_t>(std::max(keep, 1));
    for (size_t i = 0; i + kept < all.size(); ++i) {
        std::error_code error;
        if (std::filesystem::remove(all[i], error)) taken.removed.push_back(all[i]);
    }
    return taken;
}

}  // namespace maintenance
