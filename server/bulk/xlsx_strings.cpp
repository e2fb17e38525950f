/*
 * Collects the text of shared and inline strings under a common limit on kept bytes.
 * readSharedStrings() restarts one StringItem at each si element below the root, feeds it the
 * tokens up to the closing tag, then charges the budget and appends the text to a single
 * SharedStrings buffer.
 */
#include "bulk/xlsx_strings.h"

#include "bulk/xlsx_reader.h"
#include "bulk/xlsx_texts.h"

namespace bulk {

using Token = XmlScanner::Token;

void TextBudget::check(size_t bytes) const {
    if (bytes > left_) throw XlsxError(xlsxTexts::kPartTooBig);
}

void TextBudget::take(size_t bytes) {
    // left_ is unsigned, so without this check first the subtraction could wrap round to a huge
    // allowance.
    check(bytes);
    left_ -= bytes;
}

void StringItem::begin(size_t itemDepth) {
    base_ = itemDepth;
    textDepth_ = 0;
    inRun_ = false;
    text_.clear();
}

void StringItem::token(const XmlScanner& xml, Token token) {
    const size_t depth = xml.depth();
    if (token == Token::Text) {
        if (depth != textDepth_) return;
        // Counts the whole item so far, because nothing is taken from the budget until the item is
        // complete.
        budget_.check(text_.size() + xml.text().size());
        text_ += xml.text();
    } else if (token == Token::Start) {
        if (depth == base_ + 1 && xml.name() == "t") textDepth_ = depth;
        if (depth == base_ + 1 && xml.name() == "r") {
            inRun_ = true;
            runRead_ = false;
        }
        // A run's t sits one level deeper. A phonetic hint's does too, but inRun_ is false there.
        // Runs ab and c join to abc.
        if (depth == base_ + 2 && inRun_ && !runRead_ && xml.name() == "t") {
            textDepth_ = depth;
            runRead_ = true;
        }
    } else if (token == Token::End) {
        if (depth == textDepth_) textDepth_ = 0;
        if (depth == base_ + 1) inRun_ = false;
    }
}

void SharedStrings::add(std::string_view text) {
    text_ += text;
    ends_.push_back(text_.size());
}

std::string_view SharedStrings::operator[](size_t i) const {
    // For ab, an empty string and c, text_ is abc and ends_ is 2, 2, 3: index 1 spans 2 to 2,
    // index 2 spans 2 to 3. The view holds until the next add().
    size_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_).substr(begin, ends_[i] - begin);
}

SharedStrings readSharedStrings(XmlScanner& xml, size_t maxStrings, TextBudget& budget) {
    SharedStrings strings;
    StringItem item(budget);
    bool inItem = false;
    for (Token token; (token = xml.next()) != Token::Done;) {
        if (!inItem && token == Token::Start && xml.depth() == 2 && xml.name() == "si") {
            if (strings.size() >= maxStrings)
                throw XlsxError(xlsxTexts::kTooManyCells + std::to_string(maxStrings) +
                                xlsxTexts::kCells);
            item.begin(2);
            inItem = true;
        } else if (inItem && token == Token::End && xml.depth() == 2) {
            budget.take(item.text().size());
            strings.add(item.text());
            inItem = false;
        } else if (inItem) {
            item.token(xml, token);
        }
    }
    return strings;
}

}  // namespace bulk
