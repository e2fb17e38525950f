#include "workspace/personnel_filter.h"

#include <array>
#include <utility>

#include "db/text.h"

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
    const std::string content(db::trimmed(value));
    std::string col = column;
    // A value of blanks only asks for the rows that have something in the column.
    if (content.empty()) return {col + " IS NOT NULL AND " + col + " <> ''", {}};
    return {"LOWER(" + col + ") LIKE LOWER(:pattern) ESCAPE '!'",
            {{"pattern", containsPattern(content)}}};
}

}  // namespace workspace
