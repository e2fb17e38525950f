// salary-admin restore: refused while the server runs and for a file that is not a whole ledger;
// otherwise the database reads as the backup did, and the one it replaced is kept.
#include "admin/restore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "maintenance/backups.h"
#include "maintenance/server_lock.h"
#include "maintenance/sqlite_fixture.h"

namespace {

// files/etc/jdata.ini naming the ledger's file, as the server would read it.
std::filesystem::path settingsFor(const test::SqliteLedger& ledger) {
    const auto ini = ledger.file.parent_path() / "etc" / "jdata.ini";
    std::filesystem::create_directories(ini.parent_path());
    std::ofstream(ini) << "[SECURITY]\nDB_DRIVER=SQLite\nDB_NAME=salary.db\n";
    return ini;
}

void fill(db::Connection& c, int employees) {
    for (int i = 1; i <= employees; ++i) {
        const std::string code = std::to_string(100000 + i);
        c.execute(
            "INSERT INTO employees (code, name, groupdata, salary, picture) VALUES (:code, :name, "
            "'01', :salary, :picture)",
            {{"code", code},
             {"name", "นายทดสอบ " + code},
             {"salary", db::Money::parse("15230.75")},
             {"picture", i % 2 ? db::Value(db::Bytes{0, 1, 2, 255}) : db::Value()}});
        c.execute(
            "INSERT INTO payment (montid, code, lcode, money) VALUES ('202603', :code, '101', "
            "12.5)",
            {{"code", code}});
    }
    c.execute("INSERT INTO musr (USRCODE, USRLOG, USRPASS) VALUES ('83527', 'admin', 'x')");
}

// A ledger of a few employees, the settings file that names it, and a backup of it.
struct BackedUp {
    explicit BackedUp(int employees) {
        fill(*ledger.connection, employees);
        ini = settingsFor(ledger);
        backup = maintenance::takeBackup(ledger.file, ledger.folder.path() / "backup", 14,
                                         {2026, 3, 31, 2});
    }
    test::SqliteLedger ledger;
    std::filesystem::path ini;
    maintenance::BackupTaken backup;
};

TEST(Restore, BringsBackADatabaseThatReadsAsTheBackupDidAndKeepsTheOneItReplaced) {
    BackedUp backedUp(20);
    auto& [ledger, ini, backup] = backedUp;
    const std::string atBackup = test::dumpOf(ledger.file);
    // The day's work after the backup, some of it still in the write-ahead log.
    ledger.connection->execute("DELETE FROM payment WHERE code > '100010'");
    ledger.connection->execute("UPDATE employees SET name = 'เปลี่ยนแล้ว'");
    const std::string afterwards = test::dumpOf(ledger.file);
    ASSERT_NE(afterwards, atBackup);
    ledger.connection.reset();
    ::chmod(ledger.file.c_str(), 0640);

    std::ostringstream log;
    ASSERT_EQ(admin::restoreDatabase(ini, backup.file, log), 0) << log.str();
    EXPECT_EQ(test::dumpOf(ledger.file), atBackup);
    EXPECT_EQ(maintenance::integrityOf(ledger.file), "ok");
    EXPECT_EQ(std::filesystem::status(ledger.file).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_FALSE(std::filesystem::exists(ledger.file.string() + "-wal"));
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(ledger.file.parent_path()))
        if (entry.path().filename().string().starts_with("salary.db.replaced-"))
            kept.push_back(entry.path());
    ASSERT_EQ(kept.size(), 1u) << log.str();
    EXPECT_EQ(test::dumpOf(kept[0]), afterwards);
    EXPECT_NE(log.str().find(kept[0].string()), std::string::npos) << log.str();
}

TEST(Restore, IsRefusedWhileTheServerRuns) {
    BackedUp backedUp(2);
    auto& [ledger, ini, backup] = backedUp;
    ledger.connection->execute("DELETE FROM payment");
    const std::string now = test::dumpOf(ledger.file);
    const auto server = maintenance::ServerLock::take(ledger.file.parent_path());
    ASSERT_TRUE(server);

    std::ostringstream log;
    EXPECT_EQ(admin::restoreDatabase(ini, backup.file, log), 1);
    EXPECT_NE(log.str().find("the server is running"), std::string::npos) << log.str();
    EXPECT_EQ(test::dumpOf(ledger.file), now);
    // And a server does not start while a restore holds the lock.
    EXPECT_FALSE(maintenance::ServerLock::take(ledger.file.parent_path()));
}

// Checked before anything is touched: a file that SQLite cannot read whole, one that is not a
// ledger, the database itself.
TEST(Restore, RefusesAFileThatIsNotAWholeLedgerAndTouchesNothing) {
    BackedUp backedUp(40);
    auto& [ledger, ini, backup] = backedUp;
    const auto folder = ledger.folder.path() / "backup";
    const std::string now = test::dumpOf(ledger.file);

    const auto text = folder / "notes.db";
    std::ofstream(text) << "not a database at all";
    const auto foreign = folder / "other.db";
    {
        test::SqliteLedger other;
        other.connection->execute("DROP TABLE payment");
        other.connection.reset();
        std::filesystem::copy_file(other.file, foreign);
    }
    // A backup with a page in its middle overwritten.
    const auto damaged = folder / "damaged.db";
    std::filesystem::copy_file(backup.file, damaged);
    {
        std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
        file.seekp(static_cast<std::streamoff>(std::filesystem::file_size(damaged) / 2));
        file << std::string(4096, '\x5a');
    }
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {text, "not a database"},
        {foreign, "has no table payment"},
        {damaged, "integrity"},
        {ledger.file, "is the database itself"},
        {folder / "missing.db", "No such file"},
    };
    for (const auto& [file, why] : cases) {
        std::ostringstream log;
        try {
            admin::restoreDatabase(ini, file, log);
            ADD_FAILURE() << file << " was restored";
        } catch (const std::exception& error) {
            EXPECT_NE(std::string(error.what()).find(why), std::string::npos)
                << file << ": " << error.what();
        }
        EXPECT_EQ(test::dumpOf(ledger.file), now) << file;
    }
    for (const auto& entry : std::filesystem::directory_iterator(ledger.file.parent_path()))
        EXPECT_FALSE(entry.path().filename().string().starts_with("salary.db.replaced-"));
}

}  // namespace
