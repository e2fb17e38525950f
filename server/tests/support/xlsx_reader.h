#pragma once
// Reads back a workbook the server made, as tests need it: any part of the zip as text, and a
// worksheet's cells with their stored type, value, formula and number format (shared strings
// and styles resolved).
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace test {

struct XlsxCell {
    enum class Type { Text, Number, Boolean, Error };
    Type type = Type::Text;
    std::string text;          // a text's value; for the other types, the value as stored
    double number = 0;         // Number, and Boolean as 1 or 0
    std::string formula;       // empty unless the cell holds one
    std::string numberFormat;  // e.g. "#,##0.00"; empty for General
};

struct XlsxSheet {
    // By row, then by column, both from 0 (A1 is rows[0][0]); a cell the file does not hold
    // is empty. Rows end at their last held cell.
    std::vector<std::vector<std::optional<XlsxCell>>> rows;
    std::vector<double> columnWidths;  // from <cols>, by column; 0 where none is set

    const XlsxCell* cell(size_t row, size_t column) const;
    // The row's cells as text: a text, a number as stored ("1234.5"), "" for an empty cell.
    std::vector<std::string> texts(size_t row) const;
};

class XlsxFile {
  public:
    // Throws std::runtime_error when the bytes are not a zip.
    explicit XlsxFile(std::string bytes);
    ~XlsxFile();
    XlsxFile(const XlsxFile&) = delete;
    XlsxFile& operator=(const XlsxFile&) = delete;

    // The part's text, e.g. "docProps/core.xml"; nothing when the zip does not hold it.
    std::optional<std::string> part(const std::string& name) const;
    // The workbook's title from the document properties.
    std::string title() const;
    // Worksheet n (from 1) as xl/worksheets/sheet<n>.xml; throws when it is missing.
    XlsxSheet sheet(int n = 1) const;

  private:
    struct Zip;
    std::string bytes_;
    std::unique_ptr<Zip> zip_;
};

}  // namespace test
