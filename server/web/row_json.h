#pragma once
// Result rows as the JSON that lists send to the browser. The client knows each field by a fixed
// name, while engines differ in the case of column names (PostgreSQL folds them), so the fields
// are named here and found in the result without regard to case.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "db/result_set.h"

namespace web {

// Texts as strings, whole numbers as numbers, amounts as exact decimal strings ("1234.5"),
// date-times as "YYYY-MM-DD HH:MM:SS", NULL as null. Binary fields never travel in a list:
// asking for one is a programming error.
class RowJson {
  public:
    explicit RowJson(std::vector<std::string> fields) : fields_(std::move(fields)) {}

    nlohmann::json operator()(const db::Row& row);
    nlohmann::json all(const db::ResultSet& result);

  private:
    std::vector<std::string> fields_;
    std::vector<size_t> positions_;  // found on the first row, used for every other
};

nlohmann::json valueToJson(const db::Value& value);

}  // namespace web
