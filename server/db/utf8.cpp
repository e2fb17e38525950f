#include "db/utf8.h"

namespace db {

size_t decodeUtf8(std::string_view text, char32_t& code) {
    if (text.empty()) return 0;
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char first = byte(0);
    if (first < 0x80) {
        code = first;
        return 1;
    }
    size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 0;
    if (length == 0 || length > text.size() || first > 0xF4) return 0;
    code = first & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(i) & 0x3F);
    }
    static const char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    if (code < kLeast[length] || code > 0x10FFFF || surrogate) return 0;
    return length;
}

bool isControlOrLineBreak(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

bool isCombiningMark(char32_t code) {
    const bool thai =
        code == 0x0E31 || (code >= 0x0E34 && code <= 0x0E3A) || (code >= 0x0E47 && code <= 0x0E4E);
    return thai || (code >= 0x0300 && code <= 0x036F) || (code >= 0x1AB0 && code <= 0x1AFF) ||
           (code >= 0x1DC0 && code <= 0x1DFF) || (code >= 0x20D0 && code <= 0x20FF) ||
           (code >= 0xFE20 && code <= 0xFE2F);
}

std::string_view leadingCharacters(std::string_view text, size_t maxCharacters) {
    size_t at = 0;
    size_t characters = 0;
    size_t clusterStart = 0;  // where the character at `at` and the marks on it begin
    while (at < text.size()) {
        char32_t code = 0;
        size_t length = decodeUtf8(text.substr(at), code);
        const bool mark = length != 0 && isCombiningMark(code);
        if (!mark) clusterStart = at;
        if (characters == maxCharacters) return text.substr(0, clusterStart);
        ++characters;
        at += length == 0 ? 1 : length;
    }
    return text;
}

}  // namespace db
