#pragma once
// The text a workbook's reading keeps, and the string items it is read from: the shared
// strings table and a cell's inline string.
#include <string>
#include <string_view>
#include <vector>

#include "bulk/xml_scanner.h"

namespace bulk {

// The bytes of text that one reading may still keep, across shared strings and cells.
class TextBudget {
  public:
    explicit TextBudget(size_t bytes) : left_(bytes) {}
    // Throws XlsxError when `bytes` more would not fit.
    void check(size_t bytes) const;
    void take(size_t bytes);

  private:
    size_t left_;
};

// The text of a shared or inline string item: plain <t>, or rich text in runs <r><t>; phonetic
// hints (<rPh>) are not part of it. Fed the tokens inside the item.
class StringItem {
  public:
    explicit StringItem(const TextBudget& budget) : budget_(budget) {}
    void begin(size_t itemDepth);
    void token(const XmlScanner& xml, XmlScanner::Token token);
    const std::string& text() const { return text_; }

  private:
    const TextBudget& budget_;
    size_t base_ = 0;
    size_t textDepth_ = 0;  // of the <t> being read; 0 outside one
    bool inRun_ = false;
    bool runRead_ = false;  // a run gives its first <t> only
    std::string text_;
};

// The shared strings table, kept as one text and where each string ends in it.
class SharedStrings {
  public:
    void add(std::string_view text);
    size_t size() const { return ends_.size(); }
    std::string_view operator[](size_t i) const;

  private:
    std::string text_;
    std::vector<size_t> ends_;
};

// Reads the root's <si> items; throws XlsxError past `maxStrings` or the budget.
SharedStrings readSharedStrings(XmlScanner& xml, size_t maxStrings, TextBudget& budget);

}  // namespace bulk
