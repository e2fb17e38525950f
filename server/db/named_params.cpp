#include "db/named_params.h"

#include "db/errors.h"
#include "db/text.h"

namespace db {
namespace {

bool isNameStart(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isNameChar(char c) {
    return isNameStart(c) || (c >= '0' && c <= '9');
}

// Where the quoted text or comment starting at `at` ends (one past its last character).
size_t skipQuoted(std::string_view sql, size_t at) {
    const char c = sql[at];
    if (c == '\'' || c == '"') {
        // A doubled quote inside reads as a closing quote followed by a new opening one.
        const size_t close = sql.find(c, at + 1);
        return close == std::string_view::npos ? sql.size() : close + 1;
    }
    if (sql.substr(at, 2) == "--") {
        const size_t eol = sql.find('\n', at);
        return eol == std::string_view::npos ? sql.size() : eol + 1;
    }
    if (sql.substr(at, 2) == "/*") {
        const size_t close = sql.find("*/", at + 2);
        return close == std::string_view::npos ? sql.size() : close + 2;
    }
    return at;
}

// The parameter's value when it has this name; both "name" and ":name" are fine.
const Value* valueNamed(const std::pair<std::string, Value>& param, std::string_view name) {
    std::string_view key = param.first;
    if (key.starts_with(':')) key.remove_prefix(1);
    return equalsIgnoreCase(key, name) ? &param.second : nullptr;
}

}  // namespace

PositionalSql toPositional(std::string_view sql) {
    PositionalSql out;
    out.sql.reserve(sql.size());
    size_t at = 0;
    while (at < sql.size()) {
        if (const size_t end = skipQuoted(sql, at); end != at) {
            out.sql.append(sql.substr(at, end - at));
            at = end;
        } else if (sql.substr(at, 2) == "::") {
            out.sql.append("::");
            at += 2;
        } else if (sql[at] == ':' && at + 1 < sql.size() && isNameStart(sql[at + 1])) {
            size_t end = at + 1;
            while (end < sql.size() && isNameChar(sql[end])) ++end;
            out.names.emplace_back(sql.substr(at + 1, end - at - 1));
            out.sql.push_back('?');
            at = end;
        } else {
            out.sql.push_back(sql[at++]);
        }
    }
    return out;
}

std::string toNumbered(std::string_view positional) {
    std::string out;
    out.reserve(positional.size() + 16);
    size_t at = 0;
    int marker = 0;
    while (at < positional.size()) {
        if (const size_t end = skipQuoted(positional, at); end != at) {
            out.append(positional.substr(at, end - at));
            at = end;
        } else if (positional[at] == '?') {
            out.push_back('$');
            out.append(std::to_string(++marker));
            ++at;
        } else {
            out.push_back(positional[at++]);
        }
    }
    return out;
}

std::vector<const Value*> orderedValues(const std::vector<std::string>& names,
                                        const Params& params) {
    std::vector<const Value*> values;
    values.reserve(names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        // Callers mostly list the values in marker order, so the same position is tried first:
        // a batch insert with hundreds of markers would otherwise search quadratically.
        const Value* found = i < params.size() ? valueNamed(params[i], names[i]) : nullptr;
        for (size_t p = 0; !found && p < params.size(); ++p)
            found = valueNamed(params[p], names[i]);
        if (!found) throw Error("No value given for parameter :" + names[i]);
        values.push_back(found);
    }
    return values;
}

}  // namespace db
