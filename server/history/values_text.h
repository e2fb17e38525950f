#pragma once
// A record's values as the list shows them, for the export: "field: value" one after another,
// amounts with thousands separators and two decimals, as the browser's grid writes them.
#include <nlohmann/json.hpp>
#include <string>

namespace history {

// "" for null; a text that is no JSON object shows as it is.
std::string valuesText(const nlohmann::json& values);
// "1234.5" as "1,234.50", half away from zero; text that is no amount as it is.
std::string amountText(const std::string& decimal);
// "2025-07-15 09:30:00" as "15/07/2568 09:30:00" (the Buddhist era).
std::string thaiDateTime(const std::string& iso);

}  // namespace history
