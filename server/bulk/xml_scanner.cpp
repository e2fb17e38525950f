#include "bulk/xml_scanner.h"

#include <charconv>

namespace bulk {
namespace {

constexpr size_t kChunkBytes = 64 * 1024;
constexpr std::string_view kSpace = " \t\r\n";

std::string_view localOf(std::string_view name) {
    size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool isSpace(char c) {
    return kSpace.find(c) != std::string_view::npos;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The character an entity's name ("amp", "#10", "#x41") stands for; nothing when it is none.
std::optional<char32_t> entity(std::string_view name) {
    if (name == "lt") return U'<';
    if (name == "gt") return U'>';
    if (name == "amp") return U'&';
    if (name == "apos") return U'\'';
    if (name == "quot") return U'"';
    if (name.size() < 2 || name[0] != '#') return std::nullopt;
    bool hex = name[1] == 'x';
    std::string_view digits = name.substr(hex ? 2 : 1);
    uint32_t code = 0;
    auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), code, hex ? 16 : 10);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() ||
        code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
        return std::nullopt;
    return static_cast<char32_t>(code);
}

// Decodes `raw` onto `out`: entities, and line ends as one "\n"; in an attribute every line end
// and tab is one space.
void decodeOnto(std::string& out, std::string_view raw, bool attribute) {
    for (size_t i = 0; i < raw.size(); ++i) {
        char c = raw[i];
        if (c == '&') {
            size_t semicolon = raw.find(';', i + 1);
            std::optional<char32_t> decoded;
            if (semicolon != std::string_view::npos && semicolon - i <= 12)
                decoded = entity(raw.substr(i + 1, semicolon - i - 1));
            if (decoded) {
                appendUtf8(out, *decoded);
                i = semicolon;
                continue;
            }
        } else if (c == '\r') {
            if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
            out += attribute ? ' ' : '\n';
            continue;
        } else if (attribute && (c == '\n' || c == '\t')) {
            c = ' ';
        }
        out += c;
    }
}

}  // namespace

XmlScanner::XmlScanner(Source source, size_t maxTokenBytes, size_t maxDepth)
    : source_(std::move(source)), maxTokenBytes_(maxTokenBytes), maxDepth_(maxDepth) {
    open_.reserve(16);
}

std::string XmlScanner::decoded(std::string_view raw, bool attribute) {
    std::string out;
    decodeOnto(out, raw, attribute);
    return out;
}

std::optional<std::string> XmlScanner::attribute(std::string_view name) const {
    for (const Attribute& a : attributes_)
        if (a.name == name) return decoded(a.raw, true);
    return std::nullopt;
}

// Reads the next chunk behind what is left of the token under way; false at the end of the text.
bool XmlScanner::more() {
    if (ended_) return false;
    buffer_.erase(0, at_);
    at_ = 0;
    if (buffer_.size() > maxTokenBytes_) throw TooLong("token too long");
    size_t had = buffer_.size();
    buffer_.resize(had + kChunkBytes);
    size_t got = source_(buffer_.data() + had, kChunkBytes);
    buffer_.resize(had + got);
    ended_ = got == 0;
    return !ended_;
}

// Where `what` next occurs, counted from the token's start and searched from `from` on, reading
// on as needed; npos when the text ends first.
size_t XmlScanner::find(std::string_view what, size_t from) {
    for (;;) {
        size_t found = buffer_.find(what, at_ + from);
        if (found != std::string::npos) return found - at_;
        size_t scanned = buffer_.size() - at_;
        from = scanned >= what.size() ? scanned - what.size() + 1 : 0;
        if (!more()) return std::string::npos;
    }
}

// The '>' that closes the tag at the token's start: the first one outside quotes.
size_t XmlScanner::tagEnd() {
    char quote = 0;
    for (size_t i = 1;; ++i) {
        if (at_ + i >= buffer_.size() && !more()) throw Broken("unclosed tag");
        char c = buffer_[at_ + i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return i;
        }
    }
}

XmlScanner::Token XmlScanner::startTag(size_t end) {
    std::string_view tag(buffer_.data() + at_ + 1, end - 1);
    bool empty = tag.ends_with('/');
    if (empty) tag.remove_suffix(1);
    size_t nameEnd = std::min(tag.find_first_of(kSpace), tag.size());
    std::string_view name = tag.substr(0, nameEnd);
    if (name.empty() || std::string_view("/<>=\"'!?-.0123456789").find(name[0]) != name.npos)
        throw Broken("bad element name");
    for (size_t i = nameEnd;;) {
        i = tag.find_first_not_of(kSpace, i);
        if (i == std::string_view::npos) break;
        size_t equals = tag.find('=', i);
        if (equals == std::string_view::npos) throw Broken("attribute without a value");
        std::string_view attributeName = tag.substr(i, equals - i);
        while (!attributeName.empty() && isSpace(attributeName.back()))
            attributeName.remove_suffix(1);
        size_t open = tag.find_first_not_of(kSpace, equals + 1);
        if (attributeName.empty() || attributeName.find_first_of(kSpace) != name.npos ||
            open == std::string_view::npos || (tag[open] != '"' && tag[open] != '\''))
            throw Broken("bad attribute");
        size_t close = tag.find(tag[open], open + 1);
        if (close == std::string_view::npos) throw Broken("unclosed attribute");
        attributes_.push_back({attributeName, tag.substr(open + 1, close - open - 1)});
        i = close + 1;
    }
    if (open_.size() >= maxDepth_) throw TooLong("elements nest too deep");
    open_.emplace_back(name);
    rootSeen_ = true;
    depth_ = open_.size();
    localName_ = localOf(name);
    closeNext_ = empty;
    at_ += end + 1;
    return Token::Start;
}

XmlScanner::Token XmlScanner::endTag(size_t end) {
    std::string_view name(buffer_.data() + at_ + 2, end - 2);
    while (!name.empty() && isSpace(name.back())) name.remove_suffix(1);
    if (open_.empty() || name != open_.back()) throw Broken("end tag does not match");
    depth_ = open_.size();
    open_.pop_back();
    localName_ = localOf(name);
    at_ += end + 1;
    return Token::End;
}

// <!DOCTYPE ...>, with any internal subset in brackets.
void XmlScanner::skipDocumentType() {
    if (rootSeen_) throw Broken("document type inside the document");
    int brackets = 0;
    for (size_t i = 2;; ++i) {
        if (at_ + i >= buffer_.size() && !more()) throw Broken("unclosed document type");
        char c = buffer_[at_ + i];
        if (c == '[') ++brackets;
        if (c == ']') --brackets;
        if (c == '>' && brackets <= 0) {
            at_ += i + 1;
            return;
        }
    }
}

// A token that begins with '<'; Done stands for markup that is passed over.
XmlScanner::Token XmlScanner::markup() {
    while (buffer_.size() - at_ < 9 && more()) {
    }
    std::string_view head(buffer_.data() + at_, std::min<size_t>(buffer_.size() - at_, 9));
    auto skipTo = [&](std::string_view close, size_t from) {
        size_t end = find(close, from);
        if (end == std::string::npos) throw Broken("unclosed markup");
        at_ += end + close.size();
        return Token::Done;
    };
    if (head.starts_with("<?")) return skipTo("?>", 2);
    if (head.starts_with("<!--")) return skipTo("-->", 4);
    if (head.starts_with("<![CDATA[")) {
        if (open_.empty()) throw Broken("character data outside the document");
        size_t end = find("]]>", 9);
        if (end == std::string::npos) throw Broken("unclosed character data");
        text_.assign(buffer_, at_ + 9, end - 9);
        depth_ = open_.size();
        at_ += end + 3;
        return Token::Text;
    }
    if (head.starts_with("<!")) {
        skipDocumentType();
        return Token::Done;
    }
    if (head.starts_with("</")) return endTag(tagEnd());
    return startTag(tagEnd());
}

XmlScanner::Token XmlScanner::textRun() {
    size_t end = find("<", 0);
    if (end == std::string::npos) throw Broken("text ends inside an element");
    text_.clear();
    decodeOnto(text_, std::string_view(buffer_.data() + at_, end), false);
    depth_ = open_.size();
    at_ += end;
    return Token::Text;
}

XmlScanner::Token XmlScanner::next() {
    attributes_.clear();
    if (closeNext_) {
        closeNext_ = false;
        endName_ = std::move(open_.back());
        depth_ = open_.size();
        open_.pop_back();
        localName_ = localOf(endName_);
        return Token::End;
    }
    for (;;) {
        if (at_ >= buffer_.size() && !more()) {
            if (!open_.empty() || !rootSeen_) throw Broken("the text ends early");
            return Token::Done;
        }
        if (buffer_[at_] != '<') {
            if (!open_.empty()) return textRun();
            // Outside the root: a byte order mark, line ends.
            size_t next = buffer_.find('<', at_);
            at_ = next == std::string::npos ? buffer_.size() : next;
            continue;
        }
        if (Token token = markup(); token != Token::Done) return token;
    }
}

}  // namespace bulk
