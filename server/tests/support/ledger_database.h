#pragma once
// A fresh ledger database (every table of the schema) on SQLite or, when SALARY_TEST_PG names a
// server, on PostgreSQL, and the settings file that points a test server at it.
#include <memory>
#include <string>

#include "admin/schema.h"
#include "db/connection.h"
#include "support/temp_folder.h"
#include "support/test_databases.h"

namespace test {

class LedgerDatabase {
  public:
    // Skips the calling test when the engine is not available here.
    explicit LedgerDatabase(db::Engine engine) : engine_(engine) {
        if (engine == db::Engine::SQLite) {
            settings_.engine = db::Engine::SQLite;
            settings_.database = (folder_.path() / "ledger.db").string();
            settings_.server = "localhost";
            settings_.create = true;
        } else {
            auto pg = db::test::postgresFromEnvironment();
            if (!pg) return;
            settings_ = *pg;
        }
        connection_ = db::connect(settings_);
        // A scratch file: the fixture's many small commits need not wait for the disk.
        if (engine == db::Engine::SQLite) connection_->execute("PRAGMA synchronous=OFF");
        settings_.create = false;
        dropTables();
        admin::createTables(*connection_);
    }
    ~LedgerDatabase() {
        if (connection_ && engine_ != db::Engine::SQLite) dropTables();
    }

    bool available() const { return connection_ != nullptr; }
    db::Connection& connection() { return *connection_; }
    // A second connection to the same database, e.g. to read beside the first.
    std::unique_ptr<db::Connection> connectAgain() const { return db::connect(settings_); }

    // jdata.ini for a server that should use this database.
    std::string settingsFile() const {
        std::string text = "[SECURITY]\n";
        text += engine_ == db::Engine::SQLite ? "DB_DRIVER=SQLite\n" : "DB_DRIVER=PostgreSQL\n";
        text += "DB_SERVER=" + settings_.server + "\nDB_NAME=" + settings_.database +
                "\nUSERNAME=" + settings_.user + "\nPASSWORD=" + settings_.password +
                "\nDB_PORT=" + std::to_string(settings_.port) + "\n";
        if (!settings_.odbcDriver.empty()) text += "ODBC_DRIVER=" + settings_.odbcDriver + "\n";
        return text;
    }

  private:
    void dropTables() {
        for (auto table : admin::kTables)
            connection_->execute("DROP TABLE IF EXISTS " + std::string(table));
    }

    db::Engine engine_;
    TempFolder folder_;
    db::ConnectionSettings settings_;
    std::unique_ptr<db::Connection> connection_;
};

}  // namespace test
