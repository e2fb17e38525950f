// The server's daily backup: at its time, and at start when the last one due was missed.
#include "maintenance/backup_schedule.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "maintenance/backups.h"
#include "maintenance/sqlite_fixture.h"

namespace {

using namespace std::chrono_literals;

// A server module over the ledger's folder whose clock the test moves.
class Schedule : public testing::Test {
  protected:
    Schedule() : server(ledger.file.parent_path().parent_path(), "salary", settings()) {
        std::filesystem::create_directories(server.dataFile("etc"));
        std::ofstream(server.dataFile("etc/jdata.ini"))
            << "[SECURITY]\nDB_DRIVER=SQLite\nDB_NAME=salary.db\n";
        options.backupMinute = 2 * 60;
        options.backupKeep = 14;
        options.backupFolder = server.dataFile("backup");
    }

    app::ServerSettings settings() {
        app::ServerSettings settings;
        settings.clock = [this] {
            std::lock_guard lock(mutex);
            return now;
        };
        return settings;
    }
    void setNow(db::DateTime time) {
        std::lock_guard lock(mutex);
        now = time;
    }
    std::vector<std::string> backups() const {
        std::vector<std::string> names;
        for (const auto& file : maintenance::backupsOf(ledger.file, options.backupFolder))
            names.push_back(file.filename().string());
        return names;
    }
    // Waits (5 s at most) until the folder holds this many backups and the log has a line for
    // the last.
    bool waitFor(size_t count) const {
        for (auto until = std::chrono::steady_clock::now() + 5s;
             std::chrono::steady_clock::now() < until; std::this_thread::sleep_for(5ms)) {
            const auto names = backups();
            if (names.size() >= count && logText().find(names.back()) != std::string::npos)
                return true;
        }
        return false;
    }
    std::string logText() const {
        std::stringstream text;
        std::error_code none;
        // The log folder appears with the log's first line, meanwhile perhaps.
        for (std::filesystem::directory_iterator file(server.logFolder(), none), end; file != end;
             file.increment(none))
            text << std::ifstream(file->path()).rdbuf();
        return text.str();
    }

    std::mutex mutex;
    db::DateTime now{2026, 3, 31, 10, 0, 0};
    test::SqliteLedger ledger;
    app::ServerModule server;
    common::ServerOptions options;
};

TEST_F(Schedule, AServerThatMissedTheBackupTakesItAtStartThenEachDayAtItsTime) {
    maintenance::BackupSchedule schedule(server, options, 1ms);
    ASSERT_TRUE(waitFor(1));
    EXPECT_EQ(backups(), std::vector<std::string>{"salary-2026-03-31-100000.db"});
    EXPECT_NE(logText().find("[]:Backup of " + ledger.file.string() + ": " +
                             (options.backupFolder / "salary-2026-03-31-100000.db").string()),
              std::string::npos)
        << logText();
    setNow({2026, 4, 1, 1, 59, 59});
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(backups().size(), 1u);
    setNow({2026, 4, 1, 2, 0, 0});
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(backups().back(), "salary-2026-04-01-020000.db");
}

TEST_F(Schedule, AServerWhoseLastBackupIsUpToDateWaitsForTheTime) {
    setNow({2026, 3, 31, 1, 0, 0});
    maintenance::takeBackup(ledger.file, options.backupFolder, 14, {2026, 3, 30, 2, 0, 3});
    maintenance::BackupSchedule schedule(server, options, 1ms);
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(backups(), std::vector<std::string>{"salary-2026-03-30-020003.db"});
    setNow({2026, 3, 31, 2, 0, 1});
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(backups().back(), "salary-2026-03-31-020001.db");
}

TEST_F(Schedule, ADatabaseThatIsNotSqliteIsLeftToItsOwnToolsWithOneLine) {
    std::ofstream(server.dataFile("etc/jdata.ini"))
        << "[SECURITY]\nDB_DRIVER=PostgreSQL\nDB_NAME=salary\n";
    {
        maintenance::BackupSchedule schedule(server, options, 1ms);
        setNow({2026, 4, 1, 2, 0, 0});
        std::this_thread::sleep_for(50ms);
    }
    const std::string log = logText();
    const std::string line = "No backup by the server: the database is not SQLite";
    EXPECT_NE(log.find(line), std::string::npos) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << log;
    EXPECT_FALSE(std::filesystem::exists(options.backupFolder));
}

TEST_F(Schedule, WithoutATimeNothingIsBackedUp) {
    options.backupMinute.reset();
    {
        maintenance::BackupSchedule schedule(server, options, 1ms);
        std::this_thread::sleep_for(20ms);
    }
    EXPECT_FALSE(std::filesystem::exists(options.backupFolder));
}

}  // namespace
