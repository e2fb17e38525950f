#pragma once
// The column names that all rows of one result share.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace db {

class Columns {
  public:
    explicit Columns(std::vector<std::string> names) : names_(std::move(names)) {}

    const std::vector<std::string>& names() const { return names_; }
    // The position of a column, matched without regard to ASCII case; the first one wins.
    std::optional<size_t> find(std::string_view name) const;
    // The same; throws Error for a column the result does not have.
    size_t index(std::string_view name) const;

  private:
    std::vector<std::string> names_;
};

}  // namespace db
