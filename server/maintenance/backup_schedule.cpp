#include "maintenance/backup_schedule.h"

#include "common/settings_file.h"
#include "maintenance/backups.h"

namespace maintenance {
namespace {

constexpr int64_t kMinutesADay = 24 * 60;

// Minutes on the server's local calendar, from any fixed day: what "02:00 every day" is counted
// in.
int64_t minutesOf(const db::DateTime& time) {
    const std::chrono::sys_days day = std::chrono::year_month_day(
        std::chrono::year(time.year), std::chrono::month(time.month), std::chrono::day(time.day));
    return day.time_since_epoch().count() * kMinutesADay + time.hour * 60 + time.minute;
}

// The latest moment at or before `now` at which a backup was due.
int64_t lastDue(int64_t now, int minuteOfDay) {
    const int64_t sinceFirst = now - minuteOfDay;
    const int64_t days = sinceFirst >= 0 ? sinceFirst / kMinutesADay
                                         : -((-sinceFirst + kMinutesADay - 1) / kMinutesADay);
    return days * kMinutesADay + minuteOfDay;
}

// The moment in a backup's name, "salary-2026-03-31-020000.db".
std::optional<int64_t> momentOf(const std::filesystem::path& backup) {
    const std::string name = backup.stem().string();
    if (name.size() < 17) return std::nullopt;
    db::DateTime moment;
    if (std::sscanf(name.c_str() + name.size() - 17, "%4d-%2d-%2d-%2d%2d", &moment.year,
                    &moment.month, &moment.day, &moment.hour, &moment.minute) != 5)
        return std::nullopt;
    return minutesOf(moment);
}

}  // namespace

BackupSchedule::BackupSchedule(const app::ServerModule& server,
                               const common::ServerOptions& options, std::chrono::milliseconds tick)
    : server_(server), options_(options), tick_(tick) {
    if (options_.backupMinute) thread_ = std::thread([this] { run(); });
}

BackupSchedule::~BackupSchedule() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stop_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void BackupSchedule::run() {
    const int at = *options_.backupMinute;
    // Due at start when the newest backup is older than the last time one was due.
    std::optional<int64_t> done;
    if (auto file = database()) {
        auto backups = backupsOf(*file, options_.backupFolder);
        if (!backups.empty()) done = momentOf(backups.back());
    }
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        const int64_t due = lastDue(minutesOf(server_.now()), at);
        if (!done || *done < due) {
            lock.unlock();
            if (auto file = database()) backUp(*file);
            lock.lock();
            done = due;
        }
        stop_.wait_for(lock, tick_, [&] { return stopping_; });
    }
}

std::optional<std::filesystem::path> BackupSchedule::database() {
    try {
        const auto ini = server_.dataFile("etc/jdata.ini");
        const auto defaultsFile = server_.dataFile("etc/jdata.defaults.ini");
        std::optional<common::SettingsFile> defaults;
        if (std::filesystem::exists(defaultsFile)) defaults.emplace(defaultsFile);
        const auto settings = common::connectionSettings(
            common::SettingsFile(ini), defaults ? &*defaults : nullptr, server_.dataFilesFolder());
        if (settings.engine == db::Engine::SQLite) return settings.database;
        if (!std::exchange(toldNotEmbedded_, true))
            server_.log().write(
                "No backup by the server: the database is not SQLite; back it up with its own "
                "tools");
    } catch (const std::exception& error) {
        server_.log().write(std::string("Backup failed: ") + error.what());
    }
    return std::nullopt;
}

void BackupSchedule::backUp(const std::filesystem::path& database) {
    try {
        const auto taken =
            takeBackup(database, options_.backupFolder, options_.backupKeep, server_.now());
        server_.log().write("Backup of " + database.string() + ": " + taken.file.string() + ", " +
                            std::to_string(taken.bytes) + " bytes");
        for (const auto& removed : taken.removed)
            server_.log().write("Backup removed (BACKUP_KEEP=" +
                                std::to_string(options_.backupKeep) + "): " + removed.string());
    } catch (const std::exception& error) {
        server_.log().write("Backup of " + database.string() + " failed: " + error.what());
    }
}

}  // namespace maintenance
