#pragma once
// Every exported list: its rows as they stand in the browser's grid, written to an .xlsx workbook
// with the grid's heading and column titles.
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "db/row.h"
#include "db/value.h"
#include "web/call.h"
#include "web/download.h"

namespace workspace {

struct ExportColumn {
    // How a field's value goes into its cell. Text is always a string (a text starting with "="
    // is never a formula); Amount shows an amount (or a decimal text, "1234.5") as a number with
    // two decimals; Number is a whole number; Flag a boolean.
    enum class Kind { Text, Number, Amount, Flag };

    std::string field;  // the list's field
    std::string title;  // the header cell, exactly as given (leading blanks too)
    Kind kind = Kind::Text;
};

// One row to export: its cells in the columns' order (a null stays empty), and the key that the
// browser's order names it by.
struct ExportRow {
    db::Value key;
    std::vector<db::Value> cells;
};

// What the browser's order names rows by: their codes (texts, null for the employee without
// one), or their ids (whole numbers, or digits as text).
enum class ExportKey { Code, Id };

// Export rows made from a list's own rows, whose values come in the list's field order; each
// column's field, and the key's, is found once, without regard to case.
class ExportRows {
  public:
    ExportRows(const std::vector<ExportColumn>& columns, std::string keyField = "code");

    void add(const db::Row& row);
    void add(const std::vector<std::string>& fields, const std::vector<db::Value>& values);
    std::vector<ExportRow> take() { return std::move(rows_); }

  private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    void findPositions(const std::vector<std::string>& fields);

    const std::vector<ExportColumn>& columns_;
    const std::string keyField_;
    std::vector<size_t> positions_;  // per column, then the key; kNone for a field not listed
    std::vector<ExportRow> rows_;
};

// The workbook's bytes: the heading "Exported Grid", the header row, then one row per given
// row in the given order. The workbook is written to a file in tempFolder (made when missing)
// and removed once read.
std::string exportWorkbook(const std::vector<ExportColumn>& columns,
                           const std::vector<const ExportRow*>& rows,
                           const std::filesystem::path& tempFolder);

// The rows whose key is in `order`, in that order; a null key is the row without one. Keys that
// no row has are passed over, and a key given twice gives its row once. Throws
// web::InvalidField when `order` is not a list of such keys.
std::vector<const ExportRow*> rowsInOrder(const std::vector<ExportRow>& rows,
                                          const nlohmann::json& order,
                                          ExportKey key = ExportKey::Code);

// The download that carries an exported workbook: Export.xlsx, never kept by the browser.
web::Download exportDownload(std::string bytes);

// An export call's answer: the rows that the body's "order" names, in that order, as the
// browser's grid shows them.
void answerExport(web::Call& call, const std::vector<ExportColumn>& columns,
                  const std::vector<ExportRow>& rows, ExportKey key = ExportKey::Code);

}  // namespace workspace
