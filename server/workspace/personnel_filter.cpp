#include "workspace/personnel_filter.h"

#include <array>
#include <utility>

namespace workspace {
namespace {

// The browser's field names and the columns behind them in the list's statement.
constexpr std::array<std::pair<const char*, const char*>, 7> kColumns{{
    {"sortby", "E.sortby"},
    {"code", "E.code"},
    {"name", "E.name"},
    {"stname", "S.stname"},
    {"pname", "P.pname"},
    {"DEPNAME", "D.DEPNAME"},
    {"idcard", "E.idcard"},
}};

std::string trimmedBlanks(const std::string& text) {
    const char* blanks = " \t\r\n";
    size_t first = text.find_first_not_of(blanks);
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

}  // namespace

std::string containsPattern(const std::string& value) {
    std::string pattern = "%";
    for (char c : value) {
        if (c == '!' || c == '%' || c == '_' || c == '[') pattern += '!';
        pattern += c;
    }
    return pattern + "%";
}

PersonnelFilter personnelFilter(const web::Call& call) {
    return personnelFilter(call.text("filterField"), call.text("filterValue"));
}

PersonnelFilter personnelFilter(const std::string& field, const std::string& value) {
    if (value.empty()) return {};
    const char* column = nullptr;
    for (const auto& [name, sql] : kColumns)
        if (field == name) column = sql;
    if (!column) throw web::InvalidField("filterField");
    std::string content = trimmedBlanks(value);
    std::string col = column;
    // A value of blanks only asks for the rows that have something in the column.
    if (content.empty()) return {col + " IS NOT NULL AND " + col + " <> ''", {}};
    return {"LOWER(" + col + ") LIKE LOWER(:pattern) ESCAPE '!'",
            {{"pattern", containsPattern(content)}}};
}

}  // namespace workspace
