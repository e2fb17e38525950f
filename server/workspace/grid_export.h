#pragma once
// Every exported list: its rows as they stand in the browser's grid, written to an .xlsx workbook
// with the grid's heading and column titles.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "web/call.h"
#include "web/download.h"

namespace workspace {

struct ExportColumn {
    // How a field's JSON value goes into its cell. Text is always a string (a text starting with
    // "=" is never a formula); Amount takes the lists' exact decimal strings ("1234.5") and
    // shows them as numbers with two decimals; Number is a whole number; Flag a boolean.
    enum class Kind { Text, Number, Amount, Flag };

    std::string field;  // the row's JSON field
    std::string title;  // the header cell, exactly as given (leading blanks too)
    Kind kind = Kind::Text;
};

// The workbook's bytes: the heading "Exported Grid", the header row, then one row per given
// row in the given order (null fields stay empty). The workbook is written to a file in
// tempFolder (made when missing) and removed once read.
std::string exportWorkbook(const std::vector<ExportColumn>& columns,
                           const std::vector<const nlohmann::json*>& rows,
                           const std::filesystem::path& tempFolder);

// The download that carries an exported workbook: Export.xlsx, never kept by the browser.
web::Download exportDownload(std::string bytes);

// An export call's answer: the rows that the body's "order" names by their codes, in that order,
// as the browser's grid shows them (one row per code).
void answerExport(web::Call& call, const std::vector<ExportColumn>& columns,
                  const std::vector<nlohmann::json>& rows);

}  // namespace workspace
