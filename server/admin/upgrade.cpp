#include "admin/upgrade.h"

#include <array>
#include <string_view>

#include "admin/schema.h"
#include "db/transaction.h"

namespace admin {
namespace {

struct AddedColumn {
    std::string_view table;
    std::string_view column;
    std::string_view definition;  // the same words on every engine
};

// Every save and delete of these rows names the version it started from, so that a change
// nobody has seen is never overwritten; existing rows start at version 0. The employee's tax
// identification number (empty: the identity card number stands for it).
constexpr std::array<AddedColumn, 4> kAddedColumns{{
    {"employees", "rowver", "INTEGER NOT NULL DEFAULT 0"},
    {"payment", "rowver", "INTEGER NOT NULL DEFAULT 0"},
    {"datalist", "rowver", "INTEGER NOT NULL DEFAULT 0"},
    {"employees", "taxid", "VARCHAR(13) NULL"},
}};

// Asked of the table itself rather than of each engine's catalogue: the one form all three
// answer alike. Outside a transaction, so that PostgreSQL's failed statement spoils nothing.
bool hasColumn(db::Connection& connection, std::string_view table, std::string_view column) {
    try {
        connection.query("SELECT " + std::string(column) + " FROM " + std::string(table) +
                         " WHERE 1 = 0");
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

bool hasTable(db::Connection& connection, std::string_view table) {
    try {
        connection.query("SELECT 1 AS x FROM " + std::string(table) + " WHERE 1 = 0");
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

}  // namespace

std::vector<std::string> upgradeDatabase(db::Connection& connection) {
    std::vector<std::string> done;
    for (const AddedColumn& added : kAddedColumns) {
        if (hasColumn(connection, added.table, added.column)) continue;
        connection.execute("ALTER TABLE " + std::string(added.table) + " ADD " +
                           std::string(added.column) + " " + std::string(added.definition));
        done.push_back(std::string(added.table) + "." + std::string(added.column) + " added");
    }
    // Created as the schema file has them, with their indexes.
    for (std::string_view table : kAddedTables) {
        if (hasTable(connection, table)) continue;
        // The table and its indexes together, or neither: a run that fails is simply run again.
        db::Transaction transaction(connection);
        for (const std::string& statement : tableStatements(connection.dialect().engine(), table))
            connection.execute(statement);
        transaction.commit();
        done.push_back(std::string(table) + " added");
    }
    return done;
}

}  // namespace admin
