#include "db/row.h"

#include <charconv>

#include "db/columns.h"
#include "db/errors.h"
#include "db/text.h"

namespace db {
namespace {

// At most `limit` bytes of UTF-8 text, cut between characters.
std::string_view excerpt(std::string_view text, size_t limit = 40) {
    if (text.size() <= limit) return text;
    while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xC0) == 0x80) --limit;
    return text.substr(0, limit);
}

std::string describe(const Value& value) {
    if (const auto* s = std::get_if<std::string>(&value)) {
        return "text '" + std::string(excerpt(*s)) + (s->size() > 40 ? "...'" : "'");
    }
    if (const auto* i = std::get_if<int64_t>(&value)) return "the integer " + std::to_string(*i);
    if (const auto* m = std::get_if<Money>(&value)) return "the amount " + m->toString();
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    if (const auto* d = std::get_if<DateTime>(&value)) return "the time " + d->toIso();
    return "binary data";
}

[[noreturn]] void cannotRead(std::string_view field, const Value& value, std::string_view as) {
    const std::string what =
        std::holds_alternative<std::monostate>(value) ? "is NULL" : "holds " + describe(value);
    throw ConversionError("Field '" + std::string(field) + "' " + what + " and cannot be read as " +
                          std::string(as));
}

std::optional<int64_t> parseInteger(std::string_view text) {
    text = trimmed(text);
    int64_t result = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), result);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size()) return {};
    return result;
}

std::optional<Money> parseMoney(std::string_view text) {
    try {
        return Money::parse(text);
    } catch (const std::invalid_argument&) {
        return {};
    }
}

std::optional<int64_t> wholeUnits(Money money) {
    if (money.units() % Money::kScale != 0) return {};
    return money.units() / Money::kScale;
}

// `count` decimal digits at `at`, or -1.
int digitsAt(std::string_view text, size_t at, size_t count) {
    if (at + count > text.size()) return -1;
    int result = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        result = result * 10 + (text[i] - '0');
    }
    return result;
}

// "YYYY-MM-DD", optionally followed by " HH:MM", ":SS" and a fraction (dropped); 'T' may
// stand for the blank.
std::optional<DateTime> parseDateTime(std::string_view text) {
    text = trimmed(text);
    DateTime t{digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2), 0, 0, 0};
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return {};
    if (text.size() > 10) {
        if ((text[10] != ' ' && text[10] != 'T') || text.size() < 16 || text[13] != ':') return {};
        t.hour = digitsAt(text, 11, 2);
        t.minute = digitsAt(text, 14, 2);
        size_t end = 16;
        if (text.size() > 16) {
            if (text[16] != ':') return {};
            t.second = digitsAt(text, 17, 2);
            end = 19;
        }
        if (end < text.size() && text[end] == '.') ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
        if (end != text.size()) return {};
    }
    const bool valid = t.year >= 0 && t.month >= 1 && t.month <= 12 && t.day >= 1 && t.day <= 31 &&
                       t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
                       t.second >= 0 && t.second < 60;
    return valid ? std::optional(t) : std::nullopt;
}

std::optional<bool> parseBoolean(std::string_view text) {
    text = trimmed(text);
    for (std::string_view yes : {"1", "true", "t"}) {
        if (equalsIgnoreCase(text, yes)) return true;
    }
    for (std::string_view no : {"0", "false", "f"}) {
        if (equalsIgnoreCase(text, no)) return false;
    }
    return {};
}

}  // namespace

Row::Row(std::shared_ptr<const Columns> columns, std::vector<Value> values)
    : columns_(std::move(columns)), values_(std::move(values)) {}

bool Row::has(std::string_view name) const {
    return columns_->find(name).has_value();
}

size_t Row::columnIndex(std::string_view name) const {
    return columns_->index(name);
}

const std::vector<std::string>& Row::columnNames() const {
    return columns_->names();
}

const std::string& Row::nameOf(size_t column) const {
    return columns_->names().at(column);
}

const Value& Row::value(size_t column) const {
    if (column >= values_.size()) {
        throw Error("The result has no column number " + std::to_string(column));
    }
    return values_[column];
}

bool Row::isNull(size_t column) const {
    return std::holds_alternative<std::monostate>(value(column));
}

std::string Row::text(size_t column) const {
    const Value& v = value(column);
    if (const auto* s = std::get_if<std::string>(&v)) return *s;
    if (const auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (const auto* m = std::get_if<Money>(&v)) return m->toString();
    if (const auto* b = std::get_if<bool>(&v)) return *b ? "1" : "0";
    if (const auto* d = std::get_if<DateTime>(&v)) return d->toIso();
    cannotRead(nameOf(column), v, "text");
}

int64_t Row::integer(size_t column) const {
    const Value& v = value(column);
    std::optional<int64_t> result;
    if (const auto* i = std::get_if<int64_t>(&v)) result = *i;
    if (const auto* b = std::get_if<bool>(&v)) result = *b ? 1 : 0;
    if (const auto* m = std::get_if<Money>(&v)) result = wholeUnits(*m);
    if (const auto* s = std::get_if<std::string>(&v)) {
        result = parseInteger(*s);
        // Decimal engines may spell a whole number "12.0000".
        if (auto m = result ? std::nullopt : parseMoney(*s)) result = wholeUnits(*m);
    }
    if (!result) cannotRead(nameOf(column), v, "an integer");
    return *result;
}

Money Row::money(size_t column) const {
    const Value& v = value(column);
    if (const auto* m = std::get_if<Money>(&v)) return *m;
    if (const auto* i = std::get_if<int64_t>(&v)) {
        // An integer is a whole amount on every engine.
        if (auto m = Money::fromInteger(*i)) return *m;
    }
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (auto m = parseMoney(*s)) return *m;
    }
    cannotRead(nameOf(column), v, "an amount");
}

bool Row::boolean(size_t column) const {
    const Value& v = value(column);
    if (const auto* b = std::get_if<bool>(&v)) return *b;
    if (const auto* i = std::get_if<int64_t>(&v)) return *i != 0;
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (auto b = parseBoolean(*s)) return *b;
    }
    cannotRead(nameOf(column), v, "a Boolean");
}

DateTime Row::dateTime(size_t column) const {
    const Value& v = value(column);
    if (const auto* d = std::get_if<DateTime>(&v)) return *d;
    if (const auto* s = std::get_if<std::string>(&v)) {
        if (auto d = parseDateTime(*s)) return *d;
    }
    cannotRead(nameOf(column), v, "a date and time");
}

Bytes Row::bytes(size_t column) const {
    const Value& v = value(column);
    if (const auto* b = std::get_if<Bytes>(&v)) return *b;
    cannotRead(nameOf(column), v, "binary data");
}

std::optional<std::string> Row::textOrNull(size_t column) const {
    if (isNull(column)) return std::nullopt;
    return text(column);
}

std::optional<Money> Row::moneyOrNull(size_t column) const {
    if (isNull(column)) return std::nullopt;
    return money(column);
}

}  // namespace db
