// The embedded database's backups: consistent while saves stream in, never half a file under a
// backup's name, the newest few kept.
#include "maintenance/backups.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "maintenance/sqlite_files.h"
#include "maintenance/sqlite_fixture.h"

namespace {

db::DateTime at(int day, int hour, int minute, int second = 0) {
    return {2026, 3, day, hour, minute, second};
}

int64_t count(db::Connection& connection, const std::string& sql) {
    return connection.query(sql).rows.at(0).integer(size_t{0});
}

std::unique_ptr<db::Connection> openCopy(const std::filesystem::path& file) {
    db::ConnectionSettings settings;
    settings.engine = db::Engine::SQLite;
    settings.database = file.string();
    return db::connect(settings);
}

// Each save adds a payment row and counts it in a tally, in one transaction: a backup of one
// moment has as many rows as its tally says, and they are the first rows the database committed.
TEST(Backups, ABackupTakenWhileSavesStreamInHoldsExactlyTheRowsCommittedAtItsMoment) {
    test::SqliteLedger ledger;
    ledger.addBallast(24);
    ledger.connection->execute("CREATE TABLE tally (saved INTEGER)");
    ledger.connection->execute("INSERT INTO tally VALUES (0)");
    auto writer = openCopy(ledger.file);
    std::atomic<bool> stop = false;
    std::atomic<int64_t> committed = 0;
    std::thread saves([&] {
        for (int64_t i = 1; !stop; ++i) {
            writer->execute("BEGIN");
            writer->execute(
                "INSERT INTO payment (montid, code, lcode, money) VALUES ('202603', 'E', '101', "
                ":money)",
                {{"money", i}});
            writer->execute("UPDATE tally SET saved = :i", {{"i", i}});
            writer->execute("COMMIT");
            committed = i;
        }
    });
    while (committed < 50) std::this_thread::yield();
    const int64_t before = committed;
    const auto taken =
        maintenance::takeBackup(ledger.file, ledger.folder.path() / "backup", 14, at(31, 2, 0));
    const int64_t after = committed;
    stop = true;
    saves.join();

    EXPECT_EQ(maintenance::integrityOf(taken.file), "ok");
    EXPECT_FALSE(std::filesystem::exists(taken.file.string() + "-wal"));
    EXPECT_GT(after, before) << "no save came in while the backup was taken";
    auto copy = openCopy(taken.file);
    const int64_t rows = count(*copy, "SELECT COUNT(*) FROM payment");
    EXPECT_EQ(count(*copy, "SELECT saved FROM tally"), rows);
    EXPECT_GE(rows, before);
    EXPECT_LE(rows, after);
    // The first `rows` saves, each as it was committed.
    EXPECT_EQ(count(*copy, "SELECT COUNT(*) FROM payment WHERE money = id"), rows);
    EXPECT_EQ(count(*copy, "SELECT MAX(id) FROM payment"), rows);
}

// A backup process killed half-way through its copy: the backup before it is as it was, and
// nothing but the hidden unfinished file lies in the folder; the next backup goes through.
TEST(Backups, ABackupKilledHalfWayLeavesThePreviousOneIntactAndNoHalfFileUnderABackupsName) {
    test::SqliteLedger ledger;
    const auto folder = ledger.folder.path() / "backup";
    const auto previous = maintenance::takeBackup(ledger.file, folder, 14, at(30, 2, 0));
    const std::string previousDump = test::dumpOf(previous.file);
    const auto unfinished = maintenance::unfinishedName(folder / "salary-2026-03-31-020000.db");
    bool killed = false;
    for (int megabytes = 64; !killed && megabytes <= 256; megabytes *= 2) {
        ledger.addBallast(megabytes);
        const pid_t child = fork();
        if (child == 0) {
            maintenance::takeBackup(ledger.file, folder, 14, at(31, 2, 0));
            _exit(0);
        }
        // Killed once a part of the copy is on the disk, before it is whole.
        std::error_code error;
        while (waitpid(child, nullptr, WNOHANG) == 0) {
            const auto size = std::filesystem::file_size(unfinished, error);
            if (!error && size > (1u << 20)) {
                kill(child, SIGKILL);
                killed = true;
                waitpid(child, nullptr, 0);
                break;
            }
            usleep(200);
        }
        std::filesystem::remove(folder / "salary-2026-03-31-020000.db", error);  // finished first
    }
    ASSERT_TRUE(killed) << "every backup finished before it could be killed";
    EXPECT_TRUE(std::filesystem::exists(unfinished));
    EXPECT_EQ(maintenance::backupsOf(ledger.file, folder),
              std::vector<std::filesystem::path>{previous.file});
    EXPECT_EQ(maintenance::integrityOf(previous.file), "ok");
    EXPECT_EQ(test::dumpOf(previous.file), previousDump);

    const auto next = maintenance::takeBackup(ledger.file, folder, 14, at(31, 2, 0, 5));
    EXPECT_EQ(maintenance::integrityOf(next.file), "ok");
    EXPECT_EQ(maintenance::backupsOf(ledger.file, folder).size(), 2u);
}

TEST(Backups, TheNewestAreKeptAndEachIsNamedByItsMoment) {
    test::SqliteLedger ledger;
    const auto folder = ledger.folder.path() / "backup";
    std::filesystem::create_directories(folder);
    for (const char* other : {"payroll-2020-01-01-000000.db", "salary-notes.txt"})
        std::ofstream(folder / other) << "not ours";
    std::vector<std::filesystem::path> removed;
    for (int day : {27, 28, 29, 30, 31}) {
        const auto taken = maintenance::takeBackup(ledger.file, folder, 3, at(day, 2, 0));
        EXPECT_EQ(taken.file.filename(), "salary-2026-03-" + std::to_string(day) + "-020000.db");
        removed.insert(removed.end(), taken.removed.begin(), taken.removed.end());
    }
    EXPECT_EQ(removed,
              (std::vector<std::filesystem::path>{folder / "salary-2026-03-27-020000.db",
                                                  folder / "salary-2026-03-28-020000.db"}));
    EXPECT_EQ(maintenance::backupsOf(ledger.file, folder),
              (std::vector<std::filesystem::path>{folder / "salary-2026-03-29-020000.db",
                                                  folder / "salary-2026-03-30-020000.db",
                                                  folder / "salary-2026-03-31-020000.db"}));
    EXPECT_TRUE(std::filesystem::exists(folder / "payroll-2020-01-01-000000.db"));
    EXPECT_TRUE(std::filesystem::exists(folder / "salary-notes.txt"));
    // Nobody else may read a backup: it holds every employee's identity and bank numbers.
    EXPECT_EQ(std::filesystem::status(folder / "salary-2026-03-31-020000.db").permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(Backups, AMissingDatabaseIsAnErrorAndLeavesNothingBehind) {
    test::TempFolder temp;
    EXPECT_THROW(
        maintenance::takeBackup(temp.path() / "none.db", temp.path() / "backup", 3, at(31, 2, 0)),
        std::runtime_error);
    EXPECT_TRUE(std::filesystem::is_empty(temp.path() / "backup"));
}

}  // namespace
