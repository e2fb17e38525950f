#pragma once
// SQL functions that SQLite lacks or that must mean there what they mean on the other engines.
struct sqlite3;

namespace db {

// Adds CONCAT and the exact SUM to a connection; returns an SQLite result code.
int addSqliteFunctions(sqlite3* db);

// SUM replaced by an exact sum of amounts (sqlite_sum.cpp).
int addExactSum(sqlite3* db);

}  // namespace db
