#include "db/dialect.h"

#include <cctype>
#include <stdexcept>

namespace db {
namespace {

// The length of a leading keyword (and the blanks after it), or 0 when `text` does not start so.
size_t keywordLength(const std::string& text, size_t at, std::string_view keyword) {
    if (text.size() - at < keyword.size()) return 0;
    for (size_t i = 0; i < keyword.size(); ++i) {
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != keyword[i]) return 0;
    }
    size_t end = at + keyword.size();
    if (end < text.size() && !std::isspace(static_cast<unsigned char>(text[end]))) return 0;
    while (end < text.size() && std::isspace(static_cast<unsigned char>(text[end]))) ++end;
    return end - at;
}

}  // namespace

std::string Dialect::insertReturningId(const std::string& insert,
                                       const std::string& idColumn) const {
    // SCOPE_IDENTITY() is this batch's own; OUTPUT INSERTED would refuse a table with a trigger.
    if (engine_ == Engine::SqlServer)
        return insert + "; SELECT CAST(SCOPE_IDENTITY() AS BIGINT) AS " + idColumn;
    return insert + " RETURNING " + idColumn;
}

std::string Dialect::limit(const std::string& select, int rows) const {
    if (engine_ != Engine::SqlServer) return select + " LIMIT " + std::to_string(rows);
    size_t at = select.find_first_not_of(" \t\r\n");
    const size_t selectLength = at == std::string::npos ? 0 : keywordLength(select, at, "SELECT");
    if (selectLength == 0)
        throw std::invalid_argument("Cannot limit a statement that is not a SELECT");
    at += selectLength;
    at += keywordLength(select, at, "DISTINCT");
    // SQL Server accepts TOP without parentheses in SELECT for backward compatibility only.
    return select.substr(0, at) + "TOP (" + std::to_string(rows) + ") " + select.substr(at);
}

std::string Dialect::statisticsStatement(const std::string& table) const {
    return (engine_ == Engine::SqlServer ? "UPDATE STATISTICS " : "ANALYZE ") + table;
}

std::optional<std::string> Dialect::lockTimeoutStatement(std::chrono::seconds wait) const {
    const std::string milliseconds = std::to_string(wait.count() * 1000);
    if (engine_ == Engine::SqlServer) return "SET LOCK_TIMEOUT " + milliseconds;
    if (engine_ == Engine::PostgreSQL) return "SET lock_timeout = " + milliseconds;
    return std::nullopt;
}

std::string Dialect::boolean(bool value) const {
    if (engine_ == Engine::PostgreSQL) return value ? "TRUE" : "FALSE";
    return value ? "1" : "0";
}

std::string Dialect::heldRows() const {
    return engine_ == Engine::SqlServer ? " WITH (UPDLOCK, ROWLOCK)" : "";
}

std::string Dialect::forUpdate() const {
    return engine_ == Engine::PostgreSQL ? " FOR UPDATE" : "";
}

std::optional<std::string> Dialect::explicitIds(const std::string& table, bool on) const {
    if (engine_ != Engine::SqlServer) return std::nullopt;
    return "SET IDENTITY_INSERT " + table + (on ? " ON" : " OFF");
}

}  // namespace db
