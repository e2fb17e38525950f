#include "admin/check_schema.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "admin/schema.h"
#include "db/text.h"

namespace admin {
namespace {

using Severity = Finding::Severity;

bool startsWith(std::string_view text, std::initializer_list<std::string_view> words) {
    return std::ranges::any_of(words, [&](std::string_view w) { return text.starts_with(w); });
}

bool has(std::string_view text, std::string_view word) {
    return text.find(word) != std::string_view::npos;
}

// The kind of a column as the schema file types it ("nvarchar(50) NULL", "bigint IDENTITY(1,
// 1) NOT NULL", "REAL NULL"), with a text's width.
ExpectedColumn columnOf(const std::string& table, std::string_view line) {
    const size_t blank = line.find(' ');
    const std::string name = db::asciiLower(line.substr(0, blank));
    const std::string type = db::asciiLower(db::trimmed(line.substr(blank + 1)));
    ExpectedColumn column{table, name, ColumnKind::Integer};
    if (has(type, "identity") || has(type, "generated") || has(type, "autoincrement"))
        column.kind = ColumnKind::Identity;
    else if (startsWith(type, {"money", "numeric", "decimal", "real"}))
        column.kind = ColumnKind::Money;
    else if (startsWith(type, {"varbinary", "bytea", "blob"}))
        column.kind = ColumnKind::Bytes;
    else if (startsWith(type, {"nvarchar", "varchar", "nchar", "char", "text"}))
        column.kind = ColumnKind::Text;
    else if (startsWith(type, {"datetime", "timestamp"}))
        column.kind = ColumnKind::DateTime;
    else if (startsWith(type, {"date"}))
        column.kind = ColumnKind::Date;
    else if (startsWith(type, {"bit", "boolean"}))
        column.kind = ColumnKind::Boolean;
    if (column.kind == ColumnKind::Text && type.find('(') != std::string::npos) {
        const std::string width = type.substr(type.find('(') + 1);
        if (std::isdigit(static_cast<unsigned char>(width[0]))) column.width = std::stoll(width);
    }
    return column;
}

// "(a, b)" from the text after `from`, as lower-case names.
std::vector<std::string> columnList(std::string_view text, size_t from) {
    const size_t open = text.find('(', from), close = text.find(')', open);
    std::vector<std::string> names;
    std::string_view list = text.substr(open + 1, close - open - 1);
    while (!list.empty()) {
        const size_t comma = list.find(',');
        names.push_back(db::asciiLower(db::trimmed(list.substr(0, comma))));
        list.remove_prefix(comma == std::string_view::npos ? list.size() : comma + 1);
    }
    return names;
}

void readTable(const std::string& statement, ExpectedSchema& schema) {
    std::string_view rest(statement);
    const size_t nameEnd = rest.find(' ', 13);
    const std::string table = db::asciiLower(rest.substr(13, nameEnd - 13));
    schema.tables.push_back(table);
    rest.remove_prefix(rest.find('\n') + 1);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        std::string_view line = db::trimmed(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.ends_with(',')) line.remove_suffix(1);
        if (line.empty() || line == ")") continue;
        if (line.starts_with("CONSTRAINT ")) {
            if (has(line, "PRIMARY KEY"))
                schema.indexes.push_back({table, columnList(line, line.find("PRIMARY KEY")), true});
            continue;
        }
        schema.columns.push_back(columnOf(table, line));
        if (has(line, "PRIMARY KEY"))
            schema.indexes.push_back({table, {schema.columns.back().name}, true});
    }
}

void readIndex(const std::string& statement, ExpectedSchema& schema) {
    const size_t on = statement.find(" ON ");
    const size_t tableEnd = statement.find(' ', on + 4);
    schema.indexes.push_back({db::asciiLower(statement.substr(on + 4, tableEnd - on - 4)),
                              columnList(statement, on), statement.starts_with("CREATE UNIQUE ")});
}

// The engine's words for each kind; SQLite's are its type affinities, matched as parts.
bool typeFits(ColumnKind kind, const FoundColumn& c, db::Engine engine) {
    const std::string& t = c.type;
    if (engine == db::Engine::SQLite) {
        switch (kind) {
            case ColumnKind::Text:
            case ColumnKind::Date:
            case ColumnKind::DateTime:
                return t.empty() || has(t, "char") || has(t, "text") || has(t, "clob") ||
                       has(t, "date") || has(t, "time");
            case ColumnKind::Money:
                return has(t, "real") || has(t, "num") || has(t, "dec") || has(t, "money");
            case ColumnKind::Bytes:
                return t.empty() || has(t, "blob");
            default:
                return has(t, "int") || has(t, "bool");
        }
    }
    auto among = [&](std::initializer_list<std::string_view> words) {
        return std::ranges::find(words, t) != words.end();
    };
    switch (kind) {
        case ColumnKind::Text:
            return among({"nvarchar", "nchar", "ntext", "varchar", "char", "text",
                          "character varying", "character"});
        case ColumnKind::Money:
            return among({"money", "smallmoney", "decimal", "numeric"});
        case ColumnKind::Integer:
        case ColumnKind::Identity:
            return among({"int", "integer", "bigint", "smallint", "tinyint"});
        case ColumnKind::Boolean:
            return among({"bit", "boolean"});
        case ColumnKind::Date:
        case ColumnKind::DateTime:
            return among({"date", "datetime", "datetime2", "smalldatetime", "datetimeoffset",
                          "timestamp without time zone", "timestamp with time zone"});
        case ColumnKind::Bytes:
            return among({"varbinary", "image", "bytea"});
    }
    return false;
}

const char* kindWords(ColumnKind kind) {
    switch (kind) {
        case ColumnKind::Text:
            return "text";
        case ColumnKind::Money:
            return "an exact amount (money, decimal or numeric with 2 or more decimals)";
        case ColumnKind::Integer:
            return "a whole number";
        case ColumnKind::Identity:
            return "a whole number the database generates";
        case ColumnKind::Boolean:
            return "a Boolean (bit)";
        case ColumnKind::Date:
            return "a date";
        case ColumnKind::DateTime:
            return "a date with its time";
        case ColumnKind::Bytes:
            return "bytes of any length (a picture)";
    }
    return "";
}

// The width the ledger writes into a text column: none into the lookup tables and the users
// but their login stamp and (hashed) password, the schema file's width elsewhere.
int64_t writtenWidth(const ExpectedColumn& column) {
    static const std::set<std::string> readOnly = {"srtype", "srstatus", "srposition", "srgroup",
                                                   "mdep"};
    if (readOnly.contains(column.table)) return 0;
    if (column.table == "musr") {
        if (column.name == "usrpass") return 100;  // an argon2id hash
        return column.name == "lastip" ? column.width : 0;
    }
    return column.width;
}

// What is wrong with a column that is there; empty when nothing.
std::vector<std::pair<Severity, std::string>> columnFindings(const ExpectedColumn& want,
                                                             const FoundColumn& got,
                                                             db::Engine engine) {
    std::vector<std::pair<Severity, std::string>> out;
    const std::string name = want.table + "." + want.name;
    if (!typeFits(want.kind, got, engine)) {
        out.emplace_back(Severity::Problem, name + " is " + got.type + ", where the ledger keeps " +
                                                kindWords(want.kind));
        return out;
    }
    if (engine == db::Engine::SQLite) return out;
    if (want.kind == ColumnKind::Money && got.scale && *got.scale < 2)
        out.emplace_back(Severity::Problem, name + " keeps " + std::to_string(*got.scale) +
                                                " decimals: amounts would lose their satang");
    if (want.kind == ColumnKind::Identity && !got.identity)
        out.emplace_back(Severity::Problem, name + " is not generated by the database");
    if (want.kind == ColumnKind::DateTime && got.type == "date")
        out.emplace_back(Severity::Warning, name + " is a date: the time of day is lost");
    if (want.kind == ColumnKind::Bytes && got.width && *got.width >= 0)
        out.emplace_back(Severity::Problem, name + " holds " + std::to_string(*got.width) +
                                                " bytes: a picture needs varbinary(max)");
    if (want.kind != ColumnKind::Text) return out;
    const int64_t written = writtenWidth(want);
    if (written > 0 && got.width && *got.width >= 0 && *got.width < written)
        out.emplace_back(Severity::Problem, name + " holds " + std::to_string(*got.width) +
                                                " characters; the ledger writes up to " +
                                                std::to_string(written));
    if (!got.holdsThai && want.width != 1)
        out.emplace_back(Severity::Problem,
                         name + " is " + got.type +
                             " in a collation without Thai: Thai text becomes '?' (use nvarchar, "
                             "or a Thai collation such as Thai_CI_AS)");
    return out;
}

bool indexFits(const ExpectedIndex& want, const FoundIndex& got) {
    return got.table == want.table && got.columns.size() >= want.columns.size() &&
           std::equal(want.columns.begin(), want.columns.end(), got.columns.begin()) &&
           (got.unique || !want.unique);
}

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : ", ") + name;
    return "(" + text + ")";
}

}  // namespace

ExpectedSchema expectedSchema(db::Engine engine) {
    ExpectedSchema schema;
    for (const std::string& statement : splitStatements(schemaSql(engine))) {
        if (statement.starts_with("CREATE TABLE "))
            readTable(statement, schema);
        else if (statement.starts_with("CREATE ") && has(statement, " INDEX "))
            readIndex(statement, schema);
    }
    return schema;
}

std::vector<Finding> compareSchema(const ExpectedSchema& expected, const Catalogue& found,
                                   db::Engine engine, const std::set<std::string>& pending) {
    std::map<std::string, std::map<std::string, const FoundColumn*>> tables;
    for (const FoundColumn& column : found.columns) tables[column.table][column.name] = &column;
    std::vector<Finding> findings;
    if (!found.textProblem.empty()) findings.push_back({Severity::Problem, "", found.textProblem});
    for (const std::string& table : expected.tables) {
        if (pending.contains(table)) continue;
        const auto present = tables.find(table);
        if (present == tables.end()) {
            findings.push_back({Severity::Problem, table, "table " + table + " is missing"});
            continue;
        }
        for (const ExpectedColumn& column : expected.columns) {
            if (column.table != table || pending.contains(table + "." + column.name)) continue;
            const auto got = present->second.find(column.name);
            if (got == present->second.end()) {
                findings.push_back(
                    {Severity::Problem, table,
                     table + "." + column.name + " is missing (" + kindWords(column.kind) + ")"});
                continue;
            }
            for (auto& [severity, text] : columnFindings(column, *got->second, engine))
                findings.push_back({severity, table, std::move(text)});
        }
        for (const ExpectedIndex& index : expected.indexes) {
            if (index.table != table) continue;
            if (std::ranges::any_of(found.indexes,
                                    [&](const FoundIndex& got) { return indexFits(index, got); }))
                continue;
            findings.push_back(
                {Severity::Warning, table,
                 index.unique ? "no unique key on " + table + " " + listed(index.columns) +
                                    ": the ledger finds rows by it, and duplicates go unrefused"
                              : "no index on " + table + " " + listed(index.columns) +
                                    ": the lists that read by it scan the whole table"});
        }
    }
    return findings;
}

}  // namespace admin
