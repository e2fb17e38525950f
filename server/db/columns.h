#pragma once
// The column names that all rows of one result share, and how that result holds money.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Columns {
public:
    // moneyAsScaledInteger: the engine keeps money as integer ten-thousandths (SQLite), so an
    // integer read as money is already in units; elsewhere an integer is a whole amount.
    Columns(std::vector<std::string> names, bool moneyAsScaledInteger)
        : names_(std::move(names)), moneyAsScaledInteger_(moneyAsScaledInteger) {}

    const std::vector<std::string>& names() const { return names_; }
    bool moneyAsScaledInteger() const { return moneyAsScaledInteger_; }
    // The position of a column, matched without regard to ASCII case; the first one wins.
    std::optional<size_t> find(std::string_view name) const;

private:
    std::vector<std::string> names_;
    bool moneyAsScaledInteger_;
};

}  // namespace db
