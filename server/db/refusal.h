#pragma once
// What an engine's refusal of a write says, read from its own text: which rule (a duplicate key,
// a required value missing, a value too long or out of range) and, where the text names it,
// which table and column. The three engines word it differently; the screens say it one way.
#include <string>
#include <string_view>

namespace db {

struct Refusal {
    enum class Kind { Duplicate, Missing, TooLong, OutOfRange, Other } kind = Kind::Other;
    std::string table;   // without schema or database, lower case; empty where not named
    std::string column;  // lower case; empty where not named
};

// `sqlState` is the SQLSTATE of the refusal, empty for SQLite.
Refusal refusalOf(std::string_view engineText, std::string_view sqlState);

// Whether a SQLSTATE is that of a write whose values the engine refused: an integrity constraint
// (23...), a text too long for its column, a number out of its range, or a trigger of the
// office's own that raised its refusal (PostgreSQL's P0001; SQLite reports such a trigger as a
// constraint).
bool refusesValues(std::string_view sqlState);

}  // namespace db
