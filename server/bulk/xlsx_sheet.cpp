/*
 * Builds rows from a worksheet's XML tokens with a small state machine. read() passes tokens to
 * start() and end(), whose flags say which element is open; a cell's value gathers in value_ or,
 * for inline strings, in inline_, and endCell() turns it into text and files it under its row.
 * Depth and flags together decide what counts, so elements of the same name elsewhere are passed
 * over. Counts and rows stay in the object, so it serves one sheet.
 */
#include "bulk/xlsx_sheet.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

#include "bulk/xlsx_texts.h"

namespace bulk {
namespace {

using Token = XmlScanner::Token;

// Depths below the worksheet's root.
constexpr size_t kDataDepth = 2, kRowDepth = 3, kCellDepth = 4, kValueDepth = 5;

// "AB12" to column 27 and row 12 (both from 1); the row is 0 when the reference has none.
std::optional<std::pair<size_t, size_t>> columnAndRow(std::string_view reference) {
    size_t column = 0, row = 0, i = 0;
    for (; i < reference.size() && reference[i] >= 'A' && reference[i] <= 'Z'; ++i) {
        // Letters are base 26 with digits 1 to 26: BC gives 2, then 2 * 26 + 3 = 55. Checking the
        // bound at each letter also keeps a long reference from overflowing.
        column = column * 26 + (reference[i] - 'A' + 1);
        if (column > 16384) return std::nullopt;
    }
    for (; i < reference.size() && reference[i] >= '0' && reference[i] <= '9'; ++i) {
        row = row * 10 + (reference[i] - '0');
        if (row > 1048576) return std::nullopt;
    }
    if (column == 0 || i != reference.size()) return std::nullopt;
    return std::pair{column, row};
}

// A row's r attribute; 0 when it holds no number.
size_t rowNumber(const std::optional<std::string>& text) {
    if (!text) return 0;
    size_t begin = text->find_first_not_of(" \t\r\n");
    if (begin == std::string::npos) return 0;
    size_t number = 0;
    // Reading stops at the first non-digit, so 12x gives 12; a sign or a number too large for
    // size_t gives 0, which startRow() takes as no number.
    auto [end, error] = std::from_chars(text->data() + begin, text->data() + text->size(), number);
    return error == std::errc() ? number : 0;
}

// Spreadsheets keep long whole numbers (an id card number typed as a number) in exponent form.
std::string numberText(const std::string& stored) {
    if (stored.find_first_of("eE") == std::string::npos) return stored;
    char* end = nullptr;
    double value = std::strtod(stored.c_str(), &end);
    if (end != stored.c_str() + stored.size() || !std::isfinite(value)) return stored;
    // Below 1e15 a double holds whole numbers exactly, so 1.1E+12 becomes 1100000000000; fractions
    // and larger values keep the file's spelling.
    if (value != std::floor(value) || std::fabs(value) >= 1e15) return stored;
    return std::to_string(static_cast<long long>(value));
}

}  // namespace

std::vector<SheetRow> SheetReader::read(XmlScanner& xml) {
    for (Token token; (token = xml.next()) != Token::Done;) {
        // An open inline string gets every token but its own closing tag, which has to reach end()
        // to clear inInline_.
        if (inInline_ && !(token == Token::End && xml.depth() == kValueDepth)) {
            inline_.token(xml, token);
        } else if (token == Token::Start) {
            start(xml);
        } else if (token == Token::End) {
            end(xml);
        } else if (inValue_ && xml.depth() == kValueDepth) {
            // Checked here but not taken: the text may be a mere index into the shared strings,
            // and keep() charges for what is stored.
            budget_.check(value_.size() + xml.text().size());
            value_ += xml.text();
        }
    }
    std::vector<SheetRow> out;
    out.reserve(rows_.size());
    for (auto& [number, row] : rows_) out.push_back(std::move(row));
    return out;
}

void SheetReader::start(const XmlScanner& xml) {
    const size_t depth = xml.depth();
    if (depth == kDataDepth && !dataSeen_ && xml.name() == "sheetData") {
        dataSeen_ = inData_ = true;
    } else if (depth == kRowDepth && inData_ && xml.name() == "row") {
        startRow(xml);
    } else if (depth == kCellDepth && inRow_ && xml.name() == "c") {
        startCell(xml);
    } else if (depth == kValueDepth && inCell_ && kept_) {
        if (xml.name() == "v" && !valueSeen_) inValue_ = valueSeen_ = true;
        if (xml.name() == "is" && !inlineSeen_) {
            inInline_ = inlineSeen_ = true;
            inline_.begin(depth);
        }
    }
}

void SheetReader::end(const XmlScanner& xml) {
    switch (xml.depth()) {
        case kValueDepth:
            inValue_ = inInline_ = false;
            break;
        case kCellDepth:
            if (inCell_) endCell();
            break;
        case kRowDepth:
            inRow_ = false;
            break;
        case kDataDepth:
            inData_ = false;
            break;
    }
}

// Empty elements count as much as full ones: reading them costs the same.
void SheetReader::count() {
    if (++seen_ > limits_.maxCells)
        throw XlsxError(xlsxTexts::kTooManyCells + std::to_string(limits_.maxCells) +
                        xlsxTexts::kCells);
}

void SheetReader::startRow(const XmlScanner& xml) {
    count();
    row_ = rowNumber(xml.attribute("r"));
    // Follows the row read just before, not the highest so far: after rows 9 and 4, an unnumbered
    // one becomes 5.
    if (row_ == 0) row_ = lastRow_ + 1;
    lastRow_ = row_;
    lastColumn_ = 0;
    inRow_ = true;
}

void SheetReader::startCell(const XmlScanner& xml) {
    count();
    column_ = lastColumn_ + 1;
    if (auto reference = xml.attribute("r")) {
        auto place = columnAndRow(*reference);
        // A reference may lack its row, but one that names another row is refused, such as B7
        // inside row 5.
        if (!place || (place->second != 0 && place->second != row_))
            throw XlsxError(xlsxTexts::kBadReference + *reference);
        column_ = place->first;
    }
    lastColumn_ = column_;
    inCell_ = true;
    kept_ = column_ <= limits_.maxColumns;  // cells further right are passed over
    valueSeen_ = inlineSeen_ = false;
    type_ = xml.attribute("t").value_or("");
    value_.clear();
    // Clears the previous cell's text, so an inlineStr cell without an is element comes out empty.
    inline_.begin(kValueDepth);
}

void SheetReader::endCell() {
    inCell_ = false;
    if (!kept_) return;
    std::string text = cellText();
    // A row enters the map with its first non-empty cell, so rows of blank cells do not appear in
    // the result.
    if (!text.empty()) keep(std::move(text));
}

std::string SheetReader::cellText() const {
    if (type_ == "s") {
        char* end = nullptr;
        unsigned long index = std::strtoul(value_.c_str(), &end, 10);
        if (value_.empty() || *end || index >= shared_.size())
            throw XlsxError(std::string(xlsxTexts::kBroken) + "xl/sharedStrings.xml");
        return std::string(shared_[index]);
    }
    if (type_ == "inlineStr") return inline_.text();
    if (type_ == "n" || type_.empty()) return numberText(value_);
    return value_;  // str (a formula's text), b, e
}

void SheetReader::keep(std::string text) {
    auto [found, added] = rows_.try_emplace(row_);
    if (added && rows_.size() > limits_.maxRows)
        throw XlsxError(xlsxTexts::kTooManyRows + std::to_string(limits_.maxRows) +
                        xlsxTexts::kRows);
    SheetRow& row = found->second;
    row.number = row_;
    if (row.cells.size() < column_) {
        // A row is charged for the columns it grows by: 3 cells widened to column 10 add 7. The
        // check comes before resize(), as a lone cell in column 256 makes 256 strings.
        places_ += column_ - row.cells.size();
        if (places_ > limits_.maxCells)
            throw XlsxError(xlsxTexts::kTooManyCells + std::to_string(limits_.maxCells) +
                            xlsxTexts::kCells);
        row.cells.resize(column_);
    }
    // Each cell pays for its own copy, even of a shared string used many times; a repeated
    // reference overwrites the cell but gives nothing back.
    budget_.take(text.size());
    row.cells[column_ - 1] = std::move(text);
}

}  // namespace bulk
