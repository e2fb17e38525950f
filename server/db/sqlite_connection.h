#pragma once
// SQLite through its C API: one database file, opened in WAL mode.
#include <memory>

#include "db/connection.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class SqliteConnection final : public Connection {
public:
    explicit SqliteConnection(const ConnectionSettings& settings);
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    ResultSet query(const std::string& sql, const Params& params = {}) override;
    int64_t execute(const std::string& sql, const Params& params = {}) override;
    int64_t lastInsertId() override;
    const Dialect& dialect() const override { return dialect_; }
    void begin() override;
    void commit() override;
    void rollback() override;

private:
    struct Close {
        void operator()(sqlite3* db) const;
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, Close>;

    Statement prepare(const std::string& sql, const Params& params);
    bool step(sqlite3_stmt* statement);  // true while it yields a row
    [[noreturn]] void fail() const;

    std::unique_ptr<sqlite3, Close> db_;
    Dialect dialect_{Engine::SQLite};
};

}  // namespace db
