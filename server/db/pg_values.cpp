#include "db/pg_values.h"

#include <array>
#include <charconv>
#include <climits>

#include "db/errors.h"

namespace db {
namespace {

// Type OIDs, fixed in every PostgreSQL (catalog/pg_type.dat).
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kOid = 26, kXid = 28,
              kDate = 1082, kTimestamp = 1114, kTimestampTz = 1184, kNumeric = 1700;

template <class Held, class... Args>
void assignInto(Value& value, Args&&... args) {
    if (auto* held = std::get_if<Held>(&value)) {
        held->assign(std::forward<Args>(args)...);
    } else {
        value.emplace<Held>(std::forward<Args>(args)...);
    }
}

// "YYYY-MM-DD" with " HH:MM:SS" for a timestamp; a fraction of a second, the zone of a
// timestamptz (the session's own) and " BC" follow, and are dropped as the other engines drop
// them.
bool readTimestamp(std::string_view text, DateTime& out) {
    if (text == "infinity") {
        out = {9999, 12, 31, 23, 59, 59};
        return true;
    }
    if (text == "-infinity") {
        out = {1, 1, 1, 0, 0, 0};
        return true;
    }
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    auto number = [&](int& n, char before) {
        if (before != 0) {
            if (at == end || *at != before) return false;
            ++at;
        }
        const auto [next, error] = std::from_chars(at, end, n);
        at = next;
        return error == std::errc{};
    };
    DateTime t;
    if (!number(t.year, 0) || !number(t.month, '-') || !number(t.day, '-')) return false;
    if (at != end && *at == ' ' && at + 1 != end && *(at + 1) != 'B') {
        if (!number(t.hour, ' ') || !number(t.minute, ':') || !number(t.second, ':')) return false;
    }
    out = t;
    return true;
}

constexpr std::array<unsigned char, 256> kHexDigits = [] {
    std::array<unsigned char, 256> digits{};
    for (int i = 0; i < 10; ++i) digits['0' + i] = static_cast<unsigned char>(i);
    for (int i = 0; i < 6; ++i) {
        digits['a' + i] = digits['A' + i] = static_cast<unsigned char>(10 + i);
    }
    return digits;
}();

// bytea_output=hex: "\x" and two digits a byte.
bool readBytes(std::string_view text, Value& value) {
    if (!text.starts_with("\\x") || text.size() % 2 != 0) return false;
    const size_t size = (text.size() - 2) / 2;
    Bytes* bytes = std::get_if<Bytes>(&value);
    if (!bytes) bytes = &value.emplace<Bytes>();
    bytes->resize(size);
    const auto* hex = reinterpret_cast<const unsigned char*>(text.data() + 2);
    unsigned char* out = bytes->data();
    for (size_t i = 0; i < size; ++i) {
        out[i] =
            static_cast<unsigned char>(kHexDigits[hex[2 * i]] << 4 | kHexDigits[hex[2 * i + 1]]);
    }
    return true;
}

}  // namespace

void PgParameters::set(const std::vector<const Value*>& values) {
    const size_t count = values.size();
    texts_.resize(count);
    types_.assign(count, 0);
    values_.assign(count, nullptr);
    lengths_.assign(count, 0);
    formats_.assign(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const Value& value = *values[i];
        if (const auto* s = std::get_if<std::string>(&value)) {
            values_[i] = s->c_str();  // text goes up to its terminator; the length is not read
        } else if (const auto* n = std::get_if<int64_t>(&value)) {
            setText(i, kInt8, std::to_string(*n));
        } else if (const auto* m = std::get_if<Money>(&value)) {
            setText(i, kNumeric, m->toDecimal());
        } else if (const auto* b = std::get_if<bool>(&value)) {
            // Without a type: a Boolean column reads "1" as true, and a whole-number column,
            // where the other engines keep flags, as 1.
            values_[i] = *b ? "1" : "0";
        } else if (const auto* d = std::get_if<DateTime>(&value)) {
            setText(i, kTimestamp, d->toIso());
        } else if (const auto* bytes = std::get_if<Bytes>(&value)) {
            if (bytes->size() > INT_MAX) throw Error("A binary value is too long for PostgreSQL");
            // An empty value still needs an address: none would mean NULL.
            values_[i] = bytes->empty() ? "" : reinterpret_cast<const char*>(bytes->data());
            lengths_[i] = static_cast<int>(bytes->size());
            formats_[i] = 1;  // binary: bytea's own bytes, no escaping either way
            types_[i] = kBytea;
        }
        // NULL: no value, and no type, so that it fits any column.
    }
}

void PgParameters::setText(size_t index, Oid type, std::string text) {
    texts_[index] = std::move(text);
    values_[index] = texts_[index].c_str();
    types_[index] = type;
}

PgKind kindOf(Oid type) {
    switch (type) {
        case kInt2:
        case kInt4:
        case kInt8:
        case kOid:
        case kXid:
            return PgKind::Integer;
        case kNumeric:
            return PgKind::Decimal;
        case kBool:
            return PgKind::Boolean;
        case kDate:
        case kTimestamp:
        case kTimestampTz:
            return PgKind::Timestamp;
        case kBytea:
            return PgKind::Binary;
        default:
            return PgKind::Text;
    }
}

void readField(PgKind kind, std::string_view text, Value& value) {
    switch (kind) {
        case PgKind::Integer: {
            int64_t n = 0;
            const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
            if (error != std::errc{} || end != text.data() + text.size()) break;
            value = n;
            return;
        }
        case PgKind::Decimal:
            value = decimalValue(text);
            return;
        case PgKind::Boolean:
            value = text == "t";
            return;
        case PgKind::Timestamp: {
            DateTime t;
            if (!readTimestamp(text, t)) break;
            value = t;
            return;
        }
        case PgKind::Binary:
            if (readBytes(text, value)) return;
            break;
        case PgKind::Text:
            break;
    }
    // Text, and what the server wrote in a form this reader does not know.
    assignInto<std::string>(value, text);
}

}  // namespace db
