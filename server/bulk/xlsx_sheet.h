#pragma once
// A worksheet's <sheetData> read token by token: every row and cell element is counted as it
// comes, empty or not, so that a sheet of millions of empty cells is turned away after a bounded
// amount of work rather than after it has all been read.
#include <map>
#include <string>
#include <vector>

#include "bulk/xlsx_reader.h"
#include "bulk/xlsx_strings.h"

namespace bulk {

class SheetReader {
  public:
    SheetReader(const SharedStrings& shared, const SheetLimits& limits, TextBudget& budget)
        : shared_(shared), limits_(limits), budget_(budget), inline_(budget) {}

    // Reads the part to its end; throws XlsxError at the first limit passed.
    std::vector<SheetRow> read(XmlScanner& xml);

  private:
    void start(const XmlScanner& xml);
    void end(const XmlScanner& xml);
    void count();
    void startRow(const XmlScanner& xml);
    void startCell(const XmlScanner& xml);
    void endCell();
    std::string cellText() const;
    void keep(std::string text);

    const SharedStrings& shared_;
    const SheetLimits& limits_;
    TextBudget& budget_;
    size_t seen_ = 0;    // row and cell elements
    size_t places_ = 0;  // cells given back, up to each row's last
    bool dataSeen_ = false, inData_ = false, inRow_ = false, inCell_ = false;
    bool inValue_ = false, inInline_ = false;
    size_t lastRow_ = 0, row_ = 0, lastColumn_ = 0, column_ = 0;
    // The cell under way.
    bool kept_ = false, valueSeen_ = false, inlineSeen_ = false;
    std::string type_, value_;
    StringItem inline_;
    // Rows may come out of order and without their numbers; each takes the next one then.
    std::map<size_t, SheetRow> rows_;
};

}  // namespace bulk
