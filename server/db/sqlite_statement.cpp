#include "db/sqlite_statement.h"

#include <sqlite3.h>

#include <cstdio>

#include "db/sqlite_connection.h"
#include "db/sqlite_money.h"

namespace db {
namespace {

// The caller's values outlive the run, so large texts and blobs are not copied.
int bind(sqlite3_stmt* statement, int index, const Value& value) {
    if (const auto* b = std::get_if<bool>(&value)) return sqlite3_bind_int(statement, index, *b);
    if (const auto* i = std::get_if<int64_t>(&value))
        return sqlite3_bind_int64(statement, index, *i);
    if (const auto* m = std::get_if<Money>(&value)) {
        return sqlite3_bind_double(statement, index, moneyToReal(*m));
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

// A REAL is an amount, as a decimal is on the other engines; no double leaves this layer.
Value real(double value) {
    if (const auto amount = moneyFromReal(value)) return *amount;
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return std::string(text);
}

// Reads one column into `value`. A text or blob goes into the buffer the value held before, so
// that streamed rows, refilled in place, allocate nothing for fields that fit it.
void readColumn(sqlite3_stmt* statement, int index, Value& value) {
    switch (sqlite3_column_type(statement, index)) {
        case SQLITE_INTEGER:
            value = int64_t{sqlite3_column_int64(statement, index)};
            return;
        case SQLITE_FLOAT:
            value = real(sqlite3_column_double(statement, index));
            return;
        case SQLITE_TEXT: {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, index));
            const size_t size = sqlite3_column_bytes(statement, index);
            if (auto* held = std::get_if<std::string>(&value)) {
                held->assign(text, size);
            } else {
                value.emplace<std::string>(text, size);
            }
            return;
        }
        case SQLITE_BLOB: {
            const auto* data =
                static_cast<const unsigned char*>(sqlite3_column_blob(statement, index));
            const size_t size = sqlite3_column_bytes(statement, index);
            if (auto* held = std::get_if<Bytes>(&value)) {
                held->assign(data, data + size);
            } else {
                value.emplace<Bytes>(data, data + size);
            }
            return;
        }
        default:
            value = std::monostate{};
    }
}

bool onlyBlanks(const char* text) {
    return std::string_view(text).find_first_not_of(" \t\r\n;") == std::string_view::npos;
}

}  // namespace

void SqliteStatement::Finalize::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteStatement::SqliteStatement(SqliteConnection& connection, const std::string& sql, bool reused)
    : connection_(connection) {
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    const int rc =
        sqlite3_prepare_v3(connection.handle(), sql.c_str(), static_cast<int>(sql.size() + 1),
                           reused ? SQLITE_PREPARE_PERSISTENT : 0, &raw, &tail);
    statement_.reset(raw);
    if (rc != SQLITE_OK) connection.fail();
    if (!statement_) throw Error("The statement is empty");
    if (tail && !onlyBlanks(tail)) throw Error("Only one statement can be run at a time");
}

void SqliteStatement::start(const std::vector<const Value*>& values) {
    for (size_t i = 0; i < values.size(); ++i) {
        if (bind(statement_.get(), static_cast<int>(i + 1), *values[i]) != SQLITE_OK) {
            connection_.fail();
        }
    }
    connection_.startRun();
}

std::vector<std::string> SqliteStatement::columnNames() {
    std::vector<std::string> names;
    const int count = sqlite3_column_count(statement_.get());
    for (int i = 0; i < count; ++i) {
        const char* name = sqlite3_column_name(statement_.get(), i);
        names.emplace_back(name ? name : "");
    }
    return names;
}

bool SqliteStatement::fetch(std::vector<Value>& values) {
    if (!connection_.step(statement_.get())) return false;
    for (size_t i = 0; i < values.size(); ++i) {
        readColumn(statement_.get(), static_cast<int>(i), values[i]);
    }
    return true;
}

bool SqliteStatement::fetch(ColumnSink& sink, std::vector<Value>& values) {
    sqlite3_stmt* statement = statement_.get();
    if (!connection_.step(statement)) return false;
    for (size_t i = 0; i < values.size(); ++i) {
        const int index = static_cast<int>(i);
        switch (sqlite3_column_type(statement, index)) {
            case SQLITE_NULL:
                sink.null(i);
                break;
            case SQLITE_INTEGER:
                sink.integer(i, sqlite3_column_int64(statement, index));
                break;
            case SQLITE_TEXT:
                sink.text(i, {reinterpret_cast<const char*>(sqlite3_column_text(statement, index)),
                              static_cast<size_t>(sqlite3_column_bytes(statement, index))});
                break;
            case SQLITE_FLOAT: {
                const double number = sqlite3_column_double(statement, index);
                if (const auto amount = moneyFromReal(number)) {
                    sink.amount(i, *amount);
                    break;
                }
                [[fallthrough]];
            }
            default:
                readColumn(statement, index, values[i]);
                sink.value(i, values[i]);
        }
    }
    return true;
}

int64_t SqliteStatement::changedRows() {
    // sqlite3_changes keeps the count of the last data change, even across CREATE or DROP.
    sqlite3* db = connection_.handle();
    const int64_t before = sqlite3_total_changes64(db);
    while (connection_.step(statement_.get())) {
    }
    return sqlite3_total_changes64(db) == before ? 0 : sqlite3_changes64(db);
}

void SqliteStatement::finish() noexcept {
    // reset repeats the last step's error, which has been reported already.
    sqlite3_reset(statement_.get());
    sqlite3_clear_bindings(statement_.get());
}

}  // namespace db
