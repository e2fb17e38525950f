#include "db/refusal.h"

#include "db/text.h"

namespace db {
namespace {

// The text between `open` and `close` after the first `marker`, or empty.
std::string between(const std::string& text, std::string_view marker, char open, char close) {
    auto at = text.find(marker);
    if (at == std::string::npos) return {};
    at = text.find(open, at + marker.size());
    if (at == std::string::npos) return {};
    const auto end = text.find(close, at + 1);
    return end == std::string::npos ? std::string() : text.substr(at + 1, end - at - 1);
}

// "salary.dbo.employees" or "dbo.employees": the table's own name.
std::string lastPart(const std::string& name) {
    const auto dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(dot + 1);
}

// PostgreSQL names the constraint, not the table: "employees_pkey", "ux_employees_code".
std::string tableOfConstraint(std::string name) {
    for (const char* prefix : {"ux_", "uq_", "pk_", "ix_"})
        if (name.starts_with(prefix)) name = name.substr(3);
    return name.substr(0, name.find('_'));
}

// SQLite: "UNIQUE constraint failed: employees.code", "NOT NULL constraint failed: T.c".
Refusal sqlite(const std::string& text) {
    Refusal refusal;
    if (text.starts_with("unique constraint failed:"))
        refusal.kind = Refusal::Kind::Duplicate;
    else if (text.starts_with("not null constraint failed:"))
        refusal.kind = Refusal::Kind::Missing;
    else if (text.starts_with("string or blob too big"))
        refusal.kind = Refusal::Kind::TooLong;
    if (refusal.kind == Refusal::Kind::Duplicate || refusal.kind == Refusal::Kind::Missing) {
        std::string name = text.substr(text.find(':') + 1);
        name = name.substr(name.find_first_not_of(' '));
        name = name.substr(0, name.find(','));  // the first column of a key of several
        const auto dot = name.find('.');
        refusal.table = name.substr(0, dot);
        if (dot != std::string::npos) refusal.column = name.substr(dot + 1);
    }
    return refusal;
}

// SQL Server and PostgreSQL, which report a SQLSTATE with their text.
Refusal withState(const std::string& text, std::string_view state) {
    Refusal refusal;
    if (state == "22001") refusal.kind = Refusal::Kind::TooLong;
    if (state == "22003") refusal.kind = Refusal::Kind::OutOfRange;
    if (text.find("duplicate key") != std::string::npos) {
        refusal.kind = Refusal::Kind::Duplicate;
        // PostgreSQL: `Key (code)=(…)`, the constraint "employees_pkey";
        // SQL Server: in object 'dbo.employees'.
        if (const auto key = text.find("key ("); key != std::string::npos)
            refusal.column = between(text.substr(key + 3), "", '(', ')');
        refusal.table = lastPart(between(text, "in object", '\'', '\''));
        if (refusal.table.empty())
            refusal.table = tableOfConstraint(between(text, "unique constraint", '"', '"'));
    } else if (text.find("null value in column") != std::string::npos) {
        refusal.kind = Refusal::Kind::Missing;  // PostgreSQL
        refusal.column = between(text, "null value in column", '"', '"');
        refusal.table = between(text, "of relation", '"', '"');
    } else if (text.find("cannot insert the value null") != std::string::npos) {
        refusal.kind = Refusal::Kind::Missing;  // SQL Server
        refusal.column = between(text, "into column", '\'', '\'');
        refusal.table = lastPart(between(text, "table", '\'', '\''));
    } else if (text.find("would be truncated") != std::string::npos) {
        refusal.kind = Refusal::Kind::TooLong;  // SQL Server names both since 2019
        refusal.table = lastPart(between(text, "in table", '\'', '\''));
        refusal.column = between(text, "column", '\'', '\'');
    }
    return refusal;
}

}  // namespace

Refusal refusalOf(std::string_view engineText, std::string_view sqlState) {
    const std::string text = asciiLower(engineText);
    return sqlState.empty() ? sqlite(text) : withState(text, sqlState);
}

bool refusesValues(std::string_view sqlState) {
    return sqlState.starts_with("23") || sqlState == "22001" || sqlState == "22003" ||
           sqlState == "P0001";
}

}  // namespace db
