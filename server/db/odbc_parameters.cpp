#include "db/odbc_parameters.h"

#include <algorithm>
#include <string_view>

#include "db/utf16.h"

namespace db {
namespace {

// Longer values need the "long" types: SQL Server caps nvarchar(n) at 4000, varchar(n) and
// varbinary(n) at 8000.
constexpr size_t kMaxShortText = 4000;
constexpr size_t kMaxShortNarrow = 8000;
constexpr size_t kMaxShortBinary = 8000;

bool isAscii(std::string_view text) {
    return std::ranges::all_of(text, [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

SQL_TIMESTAMP_STRUCT timestamp(const DateTime& d) {
    return {static_cast<SQLSMALLINT>(d.year),
            static_cast<SQLUSMALLINT>(d.month),
            static_cast<SQLUSMALLINT>(d.day),
            static_cast<SQLUSMALLINT>(d.hour),
            static_cast<SQLUSMALLINT>(d.minute),
            static_cast<SQLUSMALLINT>(d.second),
            0};
}

}  // namespace

void OdbcParameters::bind(const std::vector<const Value*>& values) {
    if (values.size() != slots_.size()) {
        statement_.check(SQLFreeStmt(statement_.get(), SQL_RESET_PARAMS));
        slots_ = std::vector<Slot>(values.size());
    }
    for (size_t i = 0; i < values.size(); ++i) {
        bind(static_cast<SQLUSMALLINT>(i + 1), *values[i], slots_[i]);
    }
}

void OdbcParameters::bindAs(SQLUSMALLINT number, Slot& slot, const Binding& binding,
                            SQLLEN indicator) {
    slot.indicator = indicator;
    if (binding == slot.bound) return;
    statement_.check(SQLBindParameter(statement_.get(), number, SQL_PARAM_INPUT, binding.cType,
                                      binding.sqlType, binding.size, binding.digits,
                                      const_cast<void*>(binding.data), 0, &slot.indicator));
    slot.bound = binding;
}

void OdbcParameters::bind(SQLUSMALLINT number, const Value& value, Slot& slot) {
    if (const auto* s = std::get_if<std::string>(&value);
        s && isAscii(*s) && s->size() <= kMaxShortNarrow) {
        // Text of ASCII alone (codes, month keys, groups) goes as varchar: its bytes are the
        // same in every code page, and SQL Server compares a varchar column with it as it is,
        // through the column's index. Against an nvarchar parameter it would convert the
        // column's every value and scan. An nvarchar column converts the parameter instead.
        slot.narrow.assign(*s);
        bindAs(number, slot, {SQL_C_CHAR, SQL_VARCHAR, kMaxShortNarrow, 0, slot.narrow.data()},
               static_cast<SQLLEN>(s->size()));
    } else if (s) {
        // Thai text goes as nvarchar; a varchar column of a Thai collation takes it converted.
        slot.text = toUtf16(*s);
        const size_t units = slot.text.size();
        const bool isLong = units > kMaxShortText;
        bindAs(number, slot,
               {SQL_C_WCHAR, static_cast<SQLSMALLINT>(isLong ? SQL_WLONGVARCHAR : SQL_WVARCHAR),
                isLong ? units : kMaxShortText, 0, slot.text.data()},
               static_cast<SQLLEN>(units * sizeof(char16_t)));
    } else if (const auto* i = std::get_if<int64_t>(&value)) {
        slot.integer = *i;
        bindAs(number, slot, {SQL_C_SBIGINT, SQL_BIGINT, 19, 0, &slot.integer}, 0);
    } else if (const auto* m = std::get_if<Money>(&value)) {
        slot.decimal = m->toDecimal();
        bindAs(number, slot, {SQL_C_CHAR, SQL_DECIMAL, 19, 4, slot.decimal.data()},
               static_cast<SQLLEN>(slot.decimal.size()));
    } else if (const auto* b = std::get_if<bool>(&value)) {
        slot.bit = *b ? 1 : 0;
        bindAs(number, slot, {SQL_C_BIT, SQL_BIT, 1, 0, &slot.bit}, 0);
    } else if (const auto* d = std::get_if<DateTime>(&value)) {
        slot.timestamp = timestamp(*d);
        bindAs(number, slot, {SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 23, 3, &slot.timestamp}, 0);
    } else if (const auto* bytes = std::get_if<Bytes>(&value)) {
        // The caller's bytes outlive the run; an empty value still needs a valid address.
        const void* data = bytes->empty() ? static_cast<const void*>(&slot.bit) : bytes->data();
        const bool isLong = bytes->size() > kMaxShortBinary;
        bindAs(number, slot,
               {SQL_C_BINARY, static_cast<SQLSMALLINT>(isLong ? SQL_LONGVARBINARY : SQL_VARBINARY),
                isLong ? bytes->size() : kMaxShortBinary, 0, data},
               static_cast<SQLLEN>(bytes->size()));
    } else if (slot.bound.cType != 0) {
        slot.indicator = SQL_NULL_DATA;  // a NULL of the type the parameter already has
    } else {
        // A NULL needs some type. Text converts implicitly to every column type but binary
        // ones on SQL Server; FreeTDS cannot describe parameters to tell which is wanted.
        bindAs(number, slot, {SQL_C_CHAR, SQL_VARCHAR, 1, 0, &slot.bit}, SQL_NULL_DATA);
    }
}

}  // namespace db
