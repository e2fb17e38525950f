#pragma once
// An SQLite ledger database in a folder of its own, and what the backup tests read of one: every
// table's rows with each value's type and bytes, in a form two databases can be compared by.
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "admin/schema.h"
#include "db/connection.h"
#include "support/temp_folder.h"

namespace test {

struct SqliteLedger {
    TempFolder folder;
    std::filesystem::path file = folder.path() / "files" / "salary.db";
    std::unique_ptr<db::Connection> connection;

    SqliteLedger() {
        std::filesystem::create_directories(file.parent_path());
        db::ConnectionSettings settings;
        settings.engine = db::Engine::SQLite;
        settings.database = file.string();
        settings.create = true;
        connection = db::connect(settings);
        admin::createTables(*connection);
    }

    // About `megabytes` of random bytes in a table of their own, so that a copy takes a while.
    void addBallast(int megabytes) {
        connection->execute("CREATE TABLE IF NOT EXISTS ballast (b BLOB)");
        connection->execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(megabytes * 256) +
            ") INSERT INTO ballast SELECT randomblob(4096) FROM n");
    }
};

// Every table, by name, each row in rowid order, each value as its type and its bytes.
inline std::string dumpOf(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        throw std::runtime_error("cannot open " + file.string());
    }
    std::unique_ptr<sqlite3, decltype(&sqlite3_close)> guard(db, sqlite3_close);
    auto rows = [&](const std::string& sql, auto each) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db));
        while (sqlite3_step(statement) == SQLITE_ROW) each(statement);
        sqlite3_finalize(statement);
    };
    std::string dump;
    rows("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name", [&](sqlite3_stmt* t) {
        const std::string table = reinterpret_cast<const char*>(sqlite3_column_text(t, 0));
        dump += "table " + table + "\n";
        rows("SELECT * FROM \"" + table + "\" ORDER BY rowid", [&](sqlite3_stmt* row) {
            for (int i = 0; i < sqlite3_column_count(row); ++i) {
                const int type = sqlite3_column_type(row, i);
                const auto* bytes = static_cast<const char*>(sqlite3_column_blob(row, i));
                dump += std::to_string(type) + ":" +
                        std::string(bytes ? bytes : "", sqlite3_column_bytes(row, i)) + "|";
            }
            dump += "\n";
        });
    });
    return dump;
}

}  // namespace test
