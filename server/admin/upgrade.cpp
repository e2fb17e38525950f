#include "admin/upgrade.h"

#include <array>
#include <string_view>

#include "admin/schema.h"
#include "db/transaction.h"

namespace admin {
namespace {

// A column is added as the engine's schema file defines it (its type, NULL, DEFAULT), so that
// the file stays the one description of the tables: of a new database, of an upgraded one, and
// of what salary-admin check expects.
struct AddedColumn {
    std::string_view table;
    std::string_view column;
};

// Every save and delete of these rows names the version it started from, so that a change
// nobody has seen is never overwritten; existing rows start at version 0. The employee's tax
// identification number (empty: the identity card number stands for it). The employee's address
// and the item's mark for the tax forms (empty: by the item's kind), which the yearly
// withholding documents print and sum. The user's right to reopen a closed month.
constexpr std::array<AddedColumn, 7> kAddedColumns{{
    {"employees", "rowver"},
    {"payment", "rowver"},
    {"datalist", "rowver"},
    {"employees", "taxid"},
    {"employees", "address"},
    {"datalist", "taxmark"},
    {"musr", "canreopen"},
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

std::string addColumnStatement(db::Engine engine, const AddedColumn& added) {
    return "ALTER TABLE " + std::string(added.table) + " ADD " +
           columnDefinition(engine, added.table, added.column);
}

}  // namespace

std::vector<std::string> upgradeStatements(db::Engine engine) {
    std::vector<std::string> statements;
    for (const AddedColumn& added : kAddedColumns)
        statements.push_back(addColumnStatement(engine, added));
    for (std::string_view table : kAddedTables)
        for (std::string& statement : tableStatements(engine, table))
            statements.push_back(std::move(statement));
    return statements;
}

std::vector<std::string> upgradeDatabase(db::Connection& connection, UpgradeRun run) {
    const db::Engine engine = connection.dialect().engine();
    std::vector<std::string> done;
    for (const AddedColumn& added : kAddedColumns) {
        if (hasColumn(connection, added.table, added.column)) continue;
        if (run == UpgradeRun::Apply) connection.execute(addColumnStatement(engine, added));
        done.push_back(std::string(added.table) + "." + std::string(added.column) + " added");
    }
    // Created as the schema file has them, with their indexes.
    for (std::string_view table : kAddedTables) {
        if (hasTable(connection, table)) continue;
        if (run == UpgradeRun::Report) {
            done.push_back(std::string(table) + " added");
            continue;
        }
        // The table and its indexes together, or neither: a run that fails is simply run again.
        db::Transaction transaction(connection);
        for (const std::string& statement : tableStatements(engine, table))
            connection.execute(statement);
        transaction.commit();
        done.push_back(std::string(table) + " added");
    }
    return done;
}

}  // namespace admin
