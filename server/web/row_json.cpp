#include "web/row_json.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "db/columns.h"

namespace web {
namespace {

[[noreturn]] void binaryInList() {
    throw std::logic_error("Binary fields are served on their own URL, not in lists");
}

// The length of the well-formed UTF-8 sequence at `at` (Unicode's table of well-formed byte
// sequences: no overlong forms, no surrogates, nothing past U+10FFFF), or 0.
size_t sequenceLength(std::string_view text, size_t at) {
    auto byte = [&](size_t i) -> unsigned {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
    };
    auto follows = [&](size_t i, unsigned low = 0x80, unsigned high = 0xBF) {
        return byte(i) >= low && byte(i) <= high;
    };
    const unsigned lead = byte(0);
    if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        const bool second = lead == 0xE0   ? follows(1, 0xA0)
                            : lead == 0xED ? follows(1, 0x80, 0x9F)
                                           : follows(1);
        return second && follows(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const bool second = lead == 0xF0   ? follows(1, 0x90)
                            : lead == 0xF4 ? follows(1, 0x80, 0x8F)
                                           : follows(1);
        return second && follows(2) && follows(3) ? 4 : 0;
    }
    return 0;
}

// Whether none of the eight bytes at `at` needs a second look: all below 0x80, none a control
// character, a quote or a backslash. Most of a list's text passes eight bytes at a time.
bool plainWord(const char* at) {
    constexpr uint64_t kOnes = 0x0101010101010101ULL, kHighs = 0x8080808080808080ULL;
    uint64_t word;
    std::memcpy(&word, at, sizeof word);
    const auto hasZero = [](uint64_t x) { return ((x - kOnes) & ~x & kHighs) != 0; };
    const bool below20 = ((word - kOnes * 0x20) & ~word & kHighs) != 0;
    return (word & kHighs) == 0 && !below20 && !hasZero(word ^ (kOnes * '"')) &&
           !hasZero(word ^ (kOnes * '\\'));
}

// A character of the Thai block (U+0E00..U+0E7F, E0 B8..B9 xx) and its neighbours with the same
// lead: well formed without the general table.
bool threeByteThai(std::string_view text, size_t at) {
    if (at + 2 >= text.size()) return false;
    if (std::endian::native == std::endian::little && at + 3 < text.size()) {
        // E0, then 101x xxxx, then 10xx xxxx: one load (of four bytes, the fourth unread) and
        // one compare a character.
        uint32_t bytes;
        std::memcpy(&bytes, text.data() + at, sizeof bytes);
        return (bytes & 0xC0E0FF) == 0x80A0E0;
    }
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto second = static_cast<unsigned char>(text[at + 1]);
    const auto third = static_cast<unsigned char>(text[at + 2]);
    return lead == 0xE0 && second >= 0xA0 && second <= 0xBF && (third & 0xC0) == 0x80;
}

// Writes the escape of `c` (a quote, a backslash or a control character) at `out`.
char* writeEscaped(char* out, unsigned char c) {
    *out++ = '\\';
    switch (c) {
        case '"':
        case '\\':
            *out++ = static_cast<char>(c);
            return out;
        case '\b':
            *out++ = 'b';
            return out;
        case '\f':
            *out++ = 'f';
            return out;
        case '\n':
            *out++ = 'n';
            return out;
        case '\r':
            *out++ = 'r';
            return out;
        case '\t':
            *out++ = 't';
            return out;
        default:
            static const char* hex = "0123456789abcdef";
            std::memcpy(out, "u00", 3);
            out[3] = hex[c >> 4];
            out[4] = hex[c & 15];
            return out + 5;
    }
}

char* copied(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Texts up to this long are written on the stack and appended in one piece.
constexpr size_t kShortText = 256;

}  // namespace

// The same text nlohmann's dump writes for a string with error_handler_t::replace, as answers
// are dumped; broken UTF-8 (rare: a column in another encoding) is left to nlohmann itself, so
// the replacement characters fall exactly where they would.
char* writeJsonString(char* out, std::string_view text) {
    char* const start = out;
    *out++ = '"';
    size_t done = 0;  // the bytes before this one are written already
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            // Thai runs are most of a list's non-ASCII text: they skip the word test.
            size_t length;
            while ((length = threeByteThai(text, i) ? 3 : sequenceLength(text, i)) != 0) {
                i += length;
                if (i == text.size() || static_cast<unsigned char>(text[i]) < 0x80) break;
            }
            if (length == 0) {
                return copied(start, nlohmann::json(text).dump(
                                         -1, ' ', false, nlohmann::json::error_handler_t::replace));
            }
        } else if (i + 8 <= text.size() && plainWord(text.data() + i)) {
            i += 8;
        } else if (c < 0x20 || c == '"' || c == '\\') {
            out = writeEscaped(copied(out, text.substr(done, i - done)), c);
            done = ++i;
        } else {
            ++i;
        }
    }
    out = copied(out, text.substr(done));
    *out++ = '"';
    return out;
}

void appendJsonString(std::string& out, std::string_view text) {
    if (text.size() <= kShortText) {
        char written[jsonRoom(kShortText)];
        out.append(written, writeJsonString(written, text));
        return;
    }
    const size_t at = out.size();
    out.resize(at + jsonRoom(text.size()));
    out.resize(writeJsonString(out.data() + at, text) - out.data());
}

void appendJson(std::string& out, const db::Value& value) {
    struct Write {
        std::string& out;
        void operator()(std::monostate) const { out += "null"; }
        void operator()(bool b) const { out += b ? "true" : "false"; }
        void operator()(int64_t i) const {
            char digits[24];
            out.append(digits, std::to_chars(digits, digits + sizeof digits, i).ptr);
        }
        void operator()(db::Money m) const {
            // Digits, a sign and a point: nothing to escape.
            char text[db::Money::kMaxText];
            out += '"';
            out.append(text, m.writeTo(text));
            out += '"';
        }
        void operator()(const std::string& s) const { appendJsonString(out, s); }
        void operator()(const db::DateTime& d) const { appendJsonString(out, d.toIso()); }
        void operator()(const db::Bytes&) const { binaryInList(); }
    };
    std::visit(Write{out}, value);
}

nlohmann::json valueToJson(const db::Value& value) {
    struct Convert {
        nlohmann::json operator()(std::monostate) const { return nullptr; }
        nlohmann::json operator()(bool b) const { return b; }
        nlohmann::json operator()(int64_t i) const { return i; }
        nlohmann::json operator()(db::Money m) const { return m.toString(); }
        nlohmann::json operator()(const std::string& s) const { return s; }
        nlohmann::json operator()(const db::DateTime& d) const { return d.toIso(); }
        nlohmann::json operator()(const db::Bytes&) const { binaryInList(); }
    };
    return std::visit(Convert{}, value);
}

std::string& JsonList::next() {
    text_ += size_++ == 0 ? '[' : ',';
    return text_;
}

std::string JsonList::take() {
    if (size_ == 0) text_ = "[";
    text_ += ']';
    size_ = 0;
    return std::exchange(text_, {});
}

RowJson::RowJson(std::vector<std::string> fields, std::vector<std::string> flags)
    : fields_(std::move(fields)) {
    for (const auto& field : fields_) {
        isFlag_.push_back(std::find(flags.begin(), flags.end(), field) != flags.end());
        appendJsonString(keys_.emplace_back(), field);
    }
}

void RowJson::findPositions(const db::Row& row) {
    if (positions_.empty())
        for (const auto& field : fields_) positions_.push_back(row.columnIndex(field));
}

db::Value RowJson::valueOf(const db::Row& row, size_t field) const {
    const db::Value& value = row.value(positions_[field]);
    if (!isFlag_[field]) return value;
    if (const auto* number = std::get_if<int64_t>(&value)) return *number != 0;
    return value;
}

nlohmann::json RowJson::operator()(const db::Row& row) {
    findPositions(row);
    nlohmann::json out = nlohmann::json::object();
    for (size_t i = 0; i < fields_.size(); ++i) out[fields_[i]] = valueToJson(valueOf(row, i));
    return out;
}

nlohmann::json RowJson::all(const db::ResultSet& result) {
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& row : result.rows) rows.push_back((*this)(row));
    return rows;
}

void RowJson::writeValue(const db::Row& row, size_t field, std::string& out) const {
    if (isFlag_[field])
        appendJson(out, valueOf(row, field));
    else
        appendJson(out, row.value(positions_[field]));
}

void RowJson::writeValues(const db::Row& row, JsonList& list) {
    writeValues(row, list.next());
}

void RowJson::writeValues(const db::Row& row, std::string& out) {
    findPositions(row);
    out += '[';
    for (size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0) out += ',';
        writeValue(row, i, out);
    }
    out += ']';
}

std::string RowJson::names() const {
    std::string out = "[";
    for (const auto& key : keys_) {
        if (out.size() > 1) out += ',';
        out += key;
    }
    return out + ']';
}

void JsonRowSink::start(const std::vector<std::string>& columnNames) {
    const db::Columns columns(columnNames);
    fieldOf_.assign(columnNames.size(), kUnused);
    inOrder_ = columnNames.size() == json_.fields_.size();
    for (size_t field = 0; field < json_.fields_.size(); ++field) {
        const size_t column = columns.index(json_.fields_[field]);
        if (fieldOf_[column] == kUnused) fieldOf_[column] = field;
        inOrder_ = inOrder_ && column == field;
    }
    spans_.assign(json_.fields_.size(), {0, 0});
    used_ = 0;
}

char* JsonRowSink::room(size_t column, size_t bytes) {
    const size_t field = fieldOf_[column];
    if (field == kUnused) return nullptr;
    const size_t needed = used_ + bytes + 2;  // a separator, and the closing bracket
    if (needed > capacity_) {
        const size_t capacity = std::max(needed, 2 * capacity_);
        auto grown = std::make_unique<char[]>(capacity);
        if (used_ > 0) std::memcpy(grown.get(), buffer_.get(), used_);
        buffer_ = std::move(grown);
        capacity_ = capacity;
    }
    char* at = buffer_.get() + used_;
    if (inOrder_) *at++ = field == 0 ? '[' : ',';
    spans_[field].first = at - buffer_.get();
    return at;
}

void JsonRowSink::written(size_t column, char* end) {
    used_ = end - buffer_.get();
    spans_[fieldOf_[column]].second = used_;
}

void JsonRowSink::write(size_t column, std::string_view json) {
    if (char* at = room(column, json.size())) written(column, copied(at, json));
}

void JsonRowSink::null(size_t column) {
    write(column, "null");
}

void JsonRowSink::integer(size_t column, int64_t value) {
    if (fieldOf_[column] != kUnused && json_.isFlag_[fieldOf_[column]])
        return write(column, value != 0 ? "true" : "false");
    if (char* at = room(column, 24)) written(column, std::to_chars(at, at + 24, value).ptr);
}

void JsonRowSink::amount(size_t column, db::Money value) {
    // Digits, a sign and a point between quotes: nothing to escape.
    char text[db::Money::kMaxText];
    const size_t length = value.writeTo(text);
    if (char* at = room(column, length + 2)) {
        *at = '"';
        at = copied(at + 1, {text, length});
        *at = '"';
        written(column, at + 1);
    }
}

void JsonRowSink::text(size_t column, std::string_view value) {
    if (char* at = room(column, jsonRoom(value.size())))
        written(column, writeJsonString(at, value));
}

void JsonRowSink::value(size_t column, const db::Value& value) {
    if (const auto* number = std::get_if<int64_t>(&value)) return integer(column, *number);
    if (const auto* text = std::get_if<std::string>(&value)) return this->text(column, *text);
    if (const auto* amount = std::get_if<db::Money>(&value)) return this->amount(column, *amount);
    if (std::holds_alternative<std::monostate>(value)) return null(column);
    if (fieldOf_[column] == kUnused) return;
    std::string json;
    appendJson(json, value);
    write(column, json);
}

void JsonRowSink::add(const db::Row& row) {
    if (fieldOf_.empty()) start(row.columnNames());
    const auto& values = row.values();
    for (size_t column = 0; column < values.size(); ++column) value(column, values[column]);
    endRow();
}

void JsonRowSink::endRow() {
    std::string& out = list_.next();
    if (inOrder_) {
        buffer_[used_++] = ']';
        out.append(buffer_.get(), used_);
    } else {
        out += '[';
        for (size_t field = 0; field < spans_.size(); ++field) {
            if (field > 0) out += ',';
            out.append(buffer_.get() + spans_[field].first,
                       spans_[field].second - spans_[field].first);
        }
        out += ']';
    }
    used_ = 0;
}

void answerRows(Reply& reply, const RowJson& json, JsonList& list) {
    reply.rawField("fields", json.names());
    reply.rawField("rows", list.take());
}

void answerValues(Reply& reply, const std::vector<std::string>& fields, const ValueRows& rows) {
    JsonList list;
    for (const auto& row : rows) {
        std::string& out = list.next();
        out += '[';
        for (size_t i = 0; i < row.size(); ++i) {
            if (i) out += ',';
            appendJson(out, row[i]);
        }
        out += ']';
    }
    reply.rawField("fields", nlohmann::json(fields).dump());
    reply.rawField("rows", list.take());
}

}  // namespace web
