#include "login/log_text.h"

#include <cstdio>

namespace login {
namespace {

// The length of the valid UTF-8 sequence at the start of `text` and its code point, or 0.
size_t decode(std::string_view text, char32_t& code) {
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

// Characters that break a line or reorder how a line is shown.
bool unsafe(char32_t code) {
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029 ||
           (code >= 0x202A && code <= 0x202E) || (code >= 0x2066 && code <= 0x2069);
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
        size_t length = decode(typed, code);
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

}  // namespace login
