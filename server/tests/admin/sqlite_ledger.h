#pragma once
// A SQLite ledger in a temporary folder laid out like a program folder: files/etc/jdata.ini
// names files/ledger.db, which does not exist until a command creates it.
#include <fstream>
#include <memory>

#include "db/connection.h"
#include "support/temp_folder.h"

namespace admin_test {

class SqliteLedger {
  public:
    SqliteLedger() {
        std::filesystem::create_directories(ini().parent_path());
        std::ofstream(ini()) << "[SECURITY]\nDB_DRIVER=SQLite\nDB_NAME=ledger.db\n";
    }
    std::filesystem::path ini() const { return folder_.path() / "files" / "etc" / "jdata.ini"; }
    std::filesystem::path file() const { return folder_.path() / "files" / "ledger.db"; }

    db::Connection& connection() {
        if (!connection_) {
            db::ConnectionSettings settings;
            settings.engine = db::Engine::SQLite;
            settings.database = file().string();
            settings.create = true;
            connection_ = db::connect(settings);
        }
        return *connection_;
    }
    int64_t count(const std::string& sqlFrom) {
        return connection().query("SELECT COUNT(*) AS n " + sqlFrom).rows.at(0).integer("n");
    }

  private:
    test::TempFolder folder_;
    std::unique_ptr<db::Connection> connection_;
};

}  // namespace admin_test
