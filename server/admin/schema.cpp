#include "admin/schema.h"

#include <algorithm>
#include <stdexcept>

#include "admin/embedded_schema.h"
#include "db/text.h"

namespace admin {
namespace {

// Table names of the current database or schema; PostgreSQL reports them folded to lower case.
std::string tableListSql(db::Engine engine) {
    switch (engine) {
        case db::Engine::SQLite:
            return "SELECT name AS t FROM sqlite_master WHERE type = 'table'";
        case db::Engine::PostgreSQL:
            return "SELECT table_name AS t FROM information_schema.tables "
                   "WHERE table_schema = current_schema()";
        case db::Engine::SqlServer:
            break;
    }
    return "SELECT TABLE_NAME AS t FROM INFORMATION_SCHEMA.TABLES "
           "WHERE TABLE_SCHEMA = SCHEMA_NAME()";
}

}  // namespace

std::string_view schemaSql(db::Engine engine) {
    switch (engine) {
        case db::Engine::SQLite:
            return embedded::sqlite;
        case db::Engine::PostgreSQL:
            return embedded::postgresql;
        case db::Engine::SqlServer:
            break;
    }
    return embedded::sqlserver;
}

std::vector<std::string> splitStatements(std::string_view sql) {
    std::vector<std::string> statements;
    std::string current;
    while (!sql.empty()) {
        size_t end = sql.find('\n');
        std::string_view line = db::trimmed(sql.substr(0, end));
        sql.remove_prefix(end == std::string_view::npos ? sql.size() : end + 1);
        if (line.empty() || line.starts_with("--")) continue;
        if (!current.empty()) current += '\n';
        current += line;
        if (line.ends_with(';')) {
            current.pop_back();
            statements.push_back(std::move(current));
            current.clear();
        }
    }
    if (!db::trimmed(current).empty()) statements.push_back(std::move(current));
    return statements;
}

std::vector<std::string_view> existingTables(db::Connection& connection) {
    std::vector<std::string> present;
    for (const db::Row& row : connection.query(tableListSql(connection.dialect().engine())).rows)
        present.push_back(db::asciiLower(row.text("t")));
    std::vector<std::string_view> found;
    for (std::string_view table : kTables)
        if (std::ranges::find(present, db::asciiLower(table)) != present.end())
            found.push_back(table);
    return found;
}

void createTables(db::Connection& connection) {
    for (const std::string& statement : splitStatements(schemaSql(connection.dialect().engine())))
        connection.execute(statement);
}

std::string columnDefinition(db::Engine engine, std::string_view table, std::string_view column) {
    const std::string creates = "CREATE TABLE " + std::string(table) + " ";
    for (const std::string& statement : splitStatements(schemaSql(engine))) {
        if (!statement.starts_with(creates)) continue;
        std::string_view lines(statement);
        while (!lines.empty()) {
            const size_t end = lines.find('\n');
            std::string_view line = lines.substr(0, end);
            lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
            if (line.ends_with(',')) line.remove_suffix(1);
            if (db::equalsIgnoreCase(line.substr(0, line.find(' ')), column))
                return std::string(line);
        }
    }
    throw std::logic_error("The schema file defines no column " + std::string(table) + "." +
                           std::string(column));
}

std::vector<std::string> tableStatements(db::Engine engine, std::string_view table) {
    const std::string name(table);
    std::vector<std::string> found;
    for (std::string& statement : splitStatements(schemaSql(engine))) {
        const bool creates = statement.starts_with("CREATE TABLE " + name + " ");
        const bool indexes = statement.starts_with("CREATE ") &&
                             statement.find(" INDEX ") != std::string::npos &&
                             statement.find(" ON " + name + " (") != std::string::npos;
        const bool fills = statement.starts_with("INSERT INTO " + name + " ");
        if (creates || indexes || fills) found.push_back(std::move(statement));
    }
    return found;
}

}  // namespace admin
