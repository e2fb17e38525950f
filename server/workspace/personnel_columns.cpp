#include "workspace/personnel_columns.h"

#include "db/text.h"
#include "db/utf8.h"

namespace workspace {

const std::vector<PersonnelColumn>& typedPersonnelColumns() {
    static const std::vector<PersonnelColumn> columns{
        {"code", 6},   {"employid", 13}, {"name", 50},      {"idcard", 13},
        {"taxid", 13}, {"address", 250}, {"positionid", 5}, {"banknumber", 15},
        {"status", 5}, {"dept", 5},      {"sortby", 10},
    };
    return columns;
}

const PersonnelColumn* typedPersonnelColumn(std::string_view field) {
    for (const auto& column : typedPersonnelColumns())
        if (db::equalsIgnoreCase(field, column.field)) return &column;
    return nullptr;
}

size_t characterCount(std::string_view text) {
    size_t count = 0;
    while (!text.empty()) {
        char32_t code;
        size_t length = db::decodeUtf8(text, code);
        text.remove_prefix(length ? length : 1);
        ++count;
    }
    return count;
}

}  // namespace workspace
