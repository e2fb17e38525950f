#include "common/ini_writer.h"

#include <stdexcept>

#include "db/text.h"
#include "db/utf8.h"

namespace common {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kBlanks = " \t";

std::string_view trimmed(std::string_view text) {
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// A name that reads back as itself: one line, no blanks at its ends, and nothing that would
// make its line a comment, a section or a different key.
bool isKeyName(std::string_view name) {
    return !name.empty() && isOneLineValue(name) && trimmed(name) == name &&
           name.find('=') == std::string_view::npos && name[0] != '[' && name[0] != ';' &&
           name[0] != '#';
}

// One line as the reader sees it.
struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    std::string_view name;  // the section's or key's, without blanks
    size_t keyStart = 0;    // Key: where the name begins, where '=' is and the value begins
    size_t equals = 0;
    size_t valueStart = 0;
};

Line parse(std::string_view content) {
    Line line;
    size_t start = content.find_first_not_of(kBlanks);
    if (start == std::string_view::npos || content[start] == ';' || content[start] == '#')
        return line;
    if (content[start] == '[') {
        size_t close = content.find(']', start);
        if (close == std::string_view::npos) return line;  // the reader skips such a line
        line.kind = Line::Section;
        line.name = trimmed(content.substr(start + 1, close - start - 1));
        return line;
    }
    size_t equals = content.find('=', start);
    if (equals == std::string_view::npos || equals == start) return line;
    line.kind = Line::Key;
    line.name = trimmed(content.substr(start, equals - start));
    line.keyStart = start;
    line.equals = equals;
    line.valueStart = content.find_first_not_of(kBlanks, equals + 1);
    if (line.valueStart == std::string_view::npos) line.valueStart = content.size();
    return line;
}

// The end of the line that starts at `pos` and the start of the next; the reader ends lines at
// "\r\n", "\n" and a lone "\r".
std::pair<size_t, size_t> lineEnd(std::string_view text, size_t pos) {
    size_t end = text.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) return {text.size(), text.size()};
    bool crlf = text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n';
    return {end, end + (crlf ? 2 : 1)};
}

// The last of repeated keys wins, as in the file.
IniValues checkedValues(const IniValues& values) {
    IniValues wanted;
    for (const auto& [key, value] : values) {
        if (!isKeyName(key)) throw std::invalid_argument("Invalid settings key: " + key);
        if (!isOneLineValue(value)) throw std::invalid_argument("Invalid value for " + key);
        std::erase_if(wanted,
                      [&](const auto& item) { return db::equalsIgnoreCase(item.first, key); });
        wanted.emplace_back(key, value);
    }
    return wanted;
}

}  // namespace

bool isOneLineValue(std::string_view value) {
    while (!value.empty()) {
        char32_t code = 0;
        size_t length = db::decodeUtf8(value, code);
        if (length == 0 || db::isControlOrLineBreak(code)) return false;
        value.remove_prefix(length);
    }
    return true;
}

std::string withIniValues(std::string_view text, std::string_view section,
                          const IniValues& values) {
    const IniValues wanted = checkedValues(values);
    std::vector<bool> found(wanted.size());

    size_t bom = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    auto [firstEnd, firstNext] = lineEnd(text, bom);
    std::string eol(firstNext > firstEnd ? text.substr(firstEnd, firstNext - firstEnd) : "\n");

    std::string out(text.substr(0, bom));
    bool inSection = false, inFirstSection = false, sectionSeen = false, lastBlank = true;
    size_t insertAt = 0;          // in `out`: after the first section's header or last key
    bool insertAfterEnd = false;  // that line is the last and has no line end
    std::string layout[3];        // indent, blanks before and after '=' of the last key there

    for (size_t pos = bom; pos < text.size();) {
        auto [end, next] = lineEnd(text, pos);
        std::string_view content = text.substr(pos, end - pos);
        Line line = parse(content);
        std::string changed;
        if (line.kind == Line::Section) {
            inSection = db::equalsIgnoreCase(line.name, section);
            inFirstSection = inSection && !sectionSeen;
            sectionSeen = sectionSeen || inSection;
        } else if (line.kind == Line::Key && inSection) {
            for (size_t i = 0; i < wanted.size(); ++i) {
                if (!db::equalsIgnoreCase(line.name, wanted[i].first)) continue;
                found[i] = true;
                changed = std::string(content.substr(0, line.valueStart)) + wanted[i].second;
            }
        }
        out += changed.empty() ? content : std::string_view(changed);
        out += text.substr(end, next - end);
        if (inFirstSection && line.kind != Line::Other) {
            insertAt = out.size();
            insertAfterEnd = next == end;
            if (line.kind == Line::Key) {
                std::string_view key = content.substr(line.keyStart, line.equals - line.keyStart);
                layout[0] = content.substr(0, line.keyStart);
                layout[1] = key.substr(trimmed(key).size());
                layout[2] = content.substr(line.equals + 1, line.valueStart - line.equals - 1);
            }
        }
        lastBlank = trimmed(content).empty();
        pos = next;
    }

    std::string added;
    for (size_t i = 0; i < wanted.size(); ++i)
        if (!found[i])
            added +=
                layout[0] + wanted[i].first + layout[1] + "=" + layout[2] + wanted[i].second + eol;
    if (sectionSeen) {
        if (!added.empty()) out.insert(insertAt, (insertAfterEnd ? eol : "") + added);
        return out;
    }
    if (out.size() > bom && out.back() != '\n' && out.back() != '\r') out += eol;
    if (!lastBlank) out += eol;
    out += "[" + std::string(section) + "]" + eol + added;
    return out;
}

}  // namespace common
