#include "db/sqlite_connection.h"

#include <sqlite3.h>

#include <cstdio>

#include "db/columns.h"
#include "db/named_params.h"

namespace db {
namespace {

constexpr int kBusyTimeoutMs = 5000;

// CONCAT as SQL Server and PostgreSQL have it, NULL counting as empty; SQLite only gained
// its own in 3.44, and CONCAT is the one spelling of concatenation that all engines share.
void concat(sqlite3_context* context, int argc, sqlite3_value** argv) {
    std::string result;
    for (int i = 0; i < argc; ++i) {
        if (const unsigned char* text = sqlite3_value_text(argv[i])) {
            result.append(reinterpret_cast<const char*>(text), sqlite3_value_bytes(argv[i]));
        }
    }
    sqlite3_result_text64(context, result.data(), result.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

// The caller's values outlive the statement, so large texts and blobs are not copied.
int bind(sqlite3_stmt* statement, int index, const Value& value) {
    if (const auto* b = std::get_if<bool>(&value)) return sqlite3_bind_int(statement, index, *b);
    if (const auto* i = std::get_if<int64_t>(&value))
        return sqlite3_bind_int64(statement, index, *i);
    if (const auto* m = std::get_if<Money>(&value)) {
        return sqlite3_bind_int64(statement, index, m->units());
    }
    if (const auto* s = std::get_if<std::string>(&value)) {
        return sqlite3_bind_text64(statement, index, s->data(), s->size(), SQLITE_STATIC,
                                   SQLITE_UTF8);
    }
    if (const auto* bytes = std::get_if<Bytes>(&value)) {
        // An empty blob has no data pointer, which SQLite would take for NULL.
        if (bytes->empty()) return sqlite3_bind_zeroblob(statement, index, 0);
        return sqlite3_bind_blob64(statement, index, bytes->data(), bytes->size(), SQLITE_STATIC);
    }
    if (const auto* d = std::get_if<DateTime>(&value)) {
        const std::string iso = d->toIso();
        return sqlite3_bind_text64(statement, index, iso.data(), iso.size(), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }
    return sqlite3_bind_null(statement, index);
}

Value column(sqlite3_stmt* statement, int index) {
    switch (sqlite3_column_type(statement, index)) {
        case SQLITE_INTEGER:
            return int64_t{sqlite3_column_int64(statement, index)};
        case SQLITE_FLOAT: {
            // No floating type travels further; its shortest faithful text does.
            char text[32];
            std::snprintf(text, sizeof text, "%.15g", sqlite3_column_double(statement, index));
            return std::string(text);
        }
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
            return std::string(text, sqlite3_column_bytes(statement, index));
        }
        case SQLITE_BLOB: {
            const auto* data =
                static_cast<const unsigned char*>(sqlite3_column_blob(statement, index));
            return Bytes(data, data + sqlite3_column_bytes(statement, index));
        }
        default:
            return std::monostate{};
    }
}

bool onlyBlanks(const char* text) {
    return std::string_view(text).find_first_not_of(" \t\r\n;") == std::string_view::npos;
}

}  // namespace

void SqliteConnection::Close::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void SqliteConnection::Close::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteConnection::SqliteConnection(const ConnectionSettings& settings) {
    // The server opens an existing database only; creating one is the admin tool's job.
    const int flags = SQLITE_OPEN_READWRITE | (settings.create ? SQLITE_OPEN_CREATE : 0);
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(settings.database.c_str(), &db, flags, nullptr);
    db_.reset(db);
    if (rc != SQLITE_OK) {
        throw Error("Cannot open the SQLite database '" + settings.database +
                    "': " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // WAL lets readers go on while the one writer writes.
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_create_function_v2(db, "CONCAT", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   concat, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail();
    }
}

void SqliteConnection::fail() const {
    throw Error(sqlite3_errmsg(db_.get()));
}

SqliteConnection::Statement SqliteConnection::prepare(const std::string& sql,
                                                      const Params& params) {
    const PositionalSql positional = toPositional(sql);
    const std::vector<const Value*> values = orderedValues(positional, params);
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db_.get(), positional.sql.c_str(),
                                      static_cast<int>(positional.sql.size() + 1), &raw, &tail);
    Statement statement(raw);
    if (rc != SQLITE_OK) fail();
    if (!statement) throw Error("The statement is empty");
    if (tail && !onlyBlanks(tail)) throw Error("Only one statement can be run at a time");
    for (size_t i = 0; i < values.size(); ++i) {
        if (bind(raw, static_cast<int>(i + 1), *values[i]) != SQLITE_OK) fail();
    }
    return statement;
}

bool SqliteConnection::step(sqlite3_stmt* statement) {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) fail();
    return false;
}

ResultSet SqliteConnection::query(const std::string& sql, const Params& params) {
    const Statement statement = prepare(sql, params);
    sqlite3_stmt* s = statement.get();
    ResultSet result;
    const int count = sqlite3_column_count(s);
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(s, i);
        result.columns.emplace_back(name ? name : "");
    }
    const auto columns =
        std::make_shared<const Columns>(result.columns, dialect_.moneyAsScaledInteger());
    while (step(s)) {
        std::vector<Value> values;
        values.reserve(count);
        for (int i = 0; i < count; ++i) values.push_back(column(s, i));
        result.rows.emplace_back(columns, std::move(values));
    }
    return result;
}

int64_t SqliteConnection::execute(const std::string& sql, const Params& params) {
    const Statement statement = prepare(sql, params);
    // sqlite3_changes keeps the count of the last data change, even across CREATE or DROP.
    const int64_t before = sqlite3_total_changes64(db_.get());
    while (step(statement.get())) {
    }
    return sqlite3_total_changes64(db_.get()) == before ? 0 : sqlite3_changes64(db_.get());
}

int64_t SqliteConnection::lastInsertId() {
    return sqlite3_last_insert_rowid(db_.get());
}

void SqliteConnection::begin() {
    execute("BEGIN");
}
void SqliteConnection::commit() {
    execute("COMMIT");
}
void SqliteConnection::rollback() {
    execute("ROLLBACK");
}

}  // namespace db
