#pragma once
// The personnel import: a workbook laid out as the personnel list's export (a heading, a row of
// column titles, then one employee a row) compared with the group's employees, row by row, and
// the accepted rows written.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "bulk/xlsx_reader.h"
#include "db/connection.h"

namespace bulk {

struct ImportChange {
    std::string field;
    std::optional<std::string> from;  // null: the column holds nothing (or the employee is new)
    std::string to;
};

struct ImportRow {
    enum class Action { New, Change, Same, Refused };

    size_t line = 0;  // the sheet's row number
    std::optional<std::string> code;
    std::optional<std::string> name;
    Action action = Action::Same;
    std::vector<ImportChange> changes;
    std::optional<std::string> reason;  // why a row is refused
    // The identification numbers it sets that fail their check digit: written all the same.
    std::vector<std::string> warnings;
};

struct ImportPlan {
    std::vector<ImportRow> rows;

    // The rows that would be written: new employees and changed ones.
    size_t accepted() const;
    // The warnings of the rows that would be written, each naming its row, one box's text; empty
    // without any.
    std::string warningText() const;
    nlohmann::json json() const;
};

// What each row of the sheet would do to the group's employees. Nothing is written. Throws
// XlsxError when no row of column titles names the employee code.
ImportPlan planPersonnelImport(db::Connection& connection, const std::string& group,
                               const std::vector<SheetRow>& sheet);

// Writes the plan's new and changed rows into the group; the caller holds the transaction.
// Gives the number of rows written.
size_t applyPersonnelImport(db::Connection& connection, const std::string& group,
                            const ImportPlan& plan);

}  // namespace bulk
