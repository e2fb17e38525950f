#pragma once
// Rows of the item catalogue (datalist) as the browser gets them.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "db/connection.h"

namespace ledger {

enum class ItemKind { All, Income, Deductions };

// {"rows"}: every item, or income items (codes 1xx) or deductions (above 200), by code.
nlohmann::json catalogueRows(db::Connection& connection, ItemKind kind);
// Its statement.
std::string catalogueStatement(ItemKind kind);

// One item by its code, or null when there is none.
nlohmann::json catalogueItem(db::Connection& connection, const std::string& lcode);

}  // namespace ledger
