#pragma once
// The rows a delete removes, kept with its change record (changelog and changekept) inside the
// delete's transaction, so that the history can write them back. Every column is kept as the
// engine stores it, the table's own and any an office added:
//     {"table": "payment", "fields": ["montid", ...], "kinds": ["text", ...], "rows": [[...]]}
// Kinds: text, integer, amount (a decimal string), datetime ("YYYY-MM-DD HH:MM:SS"), bytes
// (base64) and flag; each column's kind is that of its first value that is not NULL.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/connection.h"

namespace workspace {

struct KeptRows {
    std::string text;  // the JSON above
    int64_t count = 0;
};

// Reads every row the statement selects ("SELECT * FROM payment WHERE ..."), as stored.
KeptRows keepRows(db::Connection& connection, const std::string& table, const std::string& select,
                  const db::Params& params);

// Deletes the rows "FROM <table> WHERE ..." names, kept as keepRows keeps them, in no order:
// read in the order the delete finds them, they cost a sort less (a delete's RETURNING, tried,
// costs SQLite more than the read).
KeptRows deleteKeepingRows(db::Connection& connection, const std::string& table,
                           const std::string& fromWhere, const db::Params& params);

// Kept rows as read back from their record.
struct RowsToRestore {
    std::string table;
    std::vector<std::string> fields;
    std::vector<std::vector<db::Value>> rows;  // each in the fields' order

    // The position of a field (compared without regard to case), or nullopt.
    std::optional<size_t> field(std::string_view name) const;
};

// Throws std::invalid_argument for a text that is not kept rows.
RowsToRestore readKeptRows(std::string_view text);

// Inserts the rows into their table as they were, generated ids included, many rows to a
// statement; the caller holds the transaction.
void writeRowsBack(db::Connection& connection, const RowsToRestore& rows);

}  // namespace workspace
