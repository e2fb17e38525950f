#include "app/log_text.h"

#include <cstdio>

#include "db/utf8.h"

namespace app {
namespace {

// Characters that break a line or reorder how a line is shown.
bool unsafe(char32_t code) {
    return db::isControlOrLineBreak(code) || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

// \xNN for a byte that is not UTF-8 and for ASCII controls, \uNNNN for other characters.
void escape(std::string& out, char32_t code, bool byte = false) {
    char text[16];
    switch (code) {
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            break;
    }
    std::snprintf(text, sizeof text, byte || code < 0x80 ? "\\x%02x" : "\\u%04x",
                  static_cast<unsigned>(code));
    out += text;
}

}  // namespace

std::string loggable(std::string_view typed, size_t maxCharacters) {
    std::string out;
    size_t characters = 0;
    while (!typed.empty()) {
        if (characters++ == maxCharacters) {
            out += "...";
            break;
        }
        char32_t code = 0;
        size_t length = db::decodeUtf8(typed, code);
        if (length == 0) {
            escape(out, static_cast<unsigned char>(typed[0]), true);
            typed.remove_prefix(1);
            continue;
        }
        if (code == '\\')
            out += "\\\\";
        else if (unsafe(code))
            escape(out, code);
        else
            out += typed.substr(0, length);
        typed.remove_prefix(length);
    }
    return out;
}

std::string shortened(std::string_view value, size_t maxCharacters) {
    const std::string_view kept = db::leadingCharacters(value, maxCharacters);
    return std::string(kept) + (kept.size() < value.size() ? "..." : "");
}

}  // namespace app
