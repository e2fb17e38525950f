#pragma once
// The tables of the ledger, created from the engine's schema file.
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"

namespace admin {

inline constexpr std::array<std::string_view, 18> kTables = {
    "SRtype",      "SRstatus",        "SRposition", "SRgroup",   "mdep",      "employees",
    "payment",     "datalist",        "musr",       "changelog", "taxcert",   "loginfailures",
    "closedmonth", "closedemployees", "changekept", "taxbands",  "taxparams", "taxprofile"};

std::string_view schemaSql(db::Engine engine);

// One statement per ";" at the end of a line; "--" comment lines are dropped.
std::vector<std::string> splitStatements(std::string_view sql);

// Which of kTables the connection's database (its current schema) already has.
std::vector<std::string_view> existingTables(db::Connection& connection);

void createTables(db::Connection& connection);

// A column as the schema file's CREATE TABLE defines it ("taxid nvarchar(13) NULL"); throws
// std::logic_error when the file has none such.
std::string columnDefinition(db::Engine engine, std::string_view table, std::string_view column);

// The schema file's statements that create one table and its indexes ("CREATE TABLE t",
// "CREATE [UNIQUE] INDEX ... ON t"), and fill it with the rows it starts with ("INSERT INTO t").
std::vector<std::string> tableStatements(db::Engine engine, std::string_view table);

}  // namespace admin
