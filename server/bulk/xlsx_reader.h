#pragma once
// Reads the cells of an uploaded workbook (.xlsx: a zip of XML parts) as text: the first
// worksheet, with shared strings, inline strings, formula results and numbers. Styles, dates and
// every other sheet are of no use to an import and are not read. The parts are read as streams
// under the limits below, so that a small file that unpacks to millions of cells is turned away
// in bounded time and memory.
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace bulk {

// The file is not a workbook this reader can take; what() says why, for the user's box.
class XlsxError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct SheetRow {
    size_t number = 0;               // the sheet's row number, from 1
    std::vector<std::string> cells;  // by column from A; "" where the file holds none
};

struct SheetLimits {
    size_t maxPartBytes = 64 * 1024 * 1024;  // of one XML part, unpacked
    size_t maxRows = 100000;                 // that hold a cell
    size_t maxColumns = 256;                 // cells further right are passed over
    // Row and cell elements read, empty or not; also the cells given back (each row counted up
    // to its last cell), and the shared strings.
    size_t maxCells = 1000000;
    size_t maxTextBytes = 32 * 1024 * 1024;  // of shared strings and cells kept, in all
};

// The first worksheet's rows that hold a cell, in row order. A number comes as the file writes
// it, except that a whole number in exponent form ("1.1E+12") is written out in digits; a
// Boolean is "1" or "0". Throws XlsxError when the bytes are not a readable workbook.
std::vector<SheetRow> readFirstSheet(std::string_view bytes, const SheetLimits& limits = {});

}  // namespace bulk
