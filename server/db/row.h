#pragma once
// One row of a result: typed reads of its fields by name (without regard to case) or, in hot
// loops, by position.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"

namespace db {

class Columns;

class Row {
  public:
    Row(std::shared_ptr<const Columns> columns, std::vector<Value> values);

    bool has(std::string_view name) const;
    // The position of a column, for the by-position reads below; throws Error if unknown.
    size_t columnIndex(std::string_view name) const;

    // Each by-name read throws Error for an unknown column, each by-position read for a
    // position past the last column. Typed reads throw ConversionError for NULL or a value of
    // another kind.
    bool isNull(std::string_view name) const { return isNull(columnIndex(name)); }
    const Value& value(std::string_view name) const { return value(columnIndex(name)); }
    std::string text(std::string_view name) const { return text(columnIndex(name)); }
    int64_t integer(std::string_view name) const { return integer(columnIndex(name)); }
    Money money(std::string_view name) const { return money(columnIndex(name)); }
    bool boolean(std::string_view name) const { return boolean(columnIndex(name)); }
    DateTime dateTime(std::string_view name) const { return dateTime(columnIndex(name)); }
    Bytes bytes(std::string_view name) const { return bytes(columnIndex(name)); }
    // The same, with std::nullopt for NULL.
    std::optional<std::string> textOrNull(std::string_view name) const {
        return textOrNull(columnIndex(name));
    }
    std::optional<Money> moneyOrNull(std::string_view name) const {
        return moneyOrNull(columnIndex(name));
    }

    bool isNull(size_t column) const;
    const Value& value(size_t column) const;
    std::string text(size_t column) const;
    int64_t integer(size_t column) const;
    Money money(size_t column) const;
    bool boolean(size_t column) const;
    DateTime dateTime(size_t column) const;
    Bytes bytes(size_t column) const;
    std::optional<std::string> textOrNull(size_t column) const;
    std::optional<Money> moneyOrNull(size_t column) const;

    const std::vector<Value>& values() const { return values_; }
    const std::vector<std::string>& columnNames() const;

  private:
    friend class Statement;  // refills one row in place while streaming

    const std::string& nameOf(size_t column) const;

    std::shared_ptr<const Columns> columns_;
    std::vector<Value> values_;
};

}  // namespace db
