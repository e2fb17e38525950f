#include "web/download.h"

namespace web {
namespace {

// RFC 5987 attr-char: what may stand unescaped in filename*.
bool isAttrChar(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$&+-.^_`|~").find(static_cast<char>(c)) != std::string_view::npos;
}

// One '_' for each character outside printable ASCII and for those that would end or escape
// the quoted name; a multi-byte character counts once.
std::string asciiStandIn(std::string_view name) {
    std::string out;
    for (unsigned char c : name) {
        if (c >= 0x80 && c < 0xC0) continue;  // continuation byte of a character already replaced
        bool plain = c >= 0x20 && c < 0x7f && c != '"' && c != '\\' && c != '%';
        out += plain ? static_cast<char>(c) : '_';
    }
    return out;
}

}  // namespace

std::string contentDisposition(Download::Disposition disposition, std::string_view fileName) {
    // Only the last part of a path, and never a control character (no header splitting).
    if (size_t slash = fileName.find_last_of("/\\"); slash != std::string_view::npos)
        fileName.remove_prefix(slash + 1);
    std::string name;
    for (unsigned char c : fileName)
        if (c >= 0x20 && c != 0x7f) name += static_cast<char>(c);

    static const char* hex = "0123456789ABCDEF";
    std::string encoded;
    for (unsigned char c : name) {
        if (isAttrChar(c)) {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += hex[c >> 4];
            encoded += hex[c & 15];
        }
    }
    std::string kind = disposition == Download::Disposition::Inline ? "inline" : "attachment";
    return kind + "; filename=\"" + asciiStandIn(name) + "\"; filename*=UTF-8''" + encoded;
}

}  // namespace web
