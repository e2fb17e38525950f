#pragma once
// A record's values as the screens label them, for the export and, through the labels the list
// sends, the grid: "จำนวนเงิน: 1,234.50; ปี เดือน: 01/2570", a picture as "เปลี่ยนรูปภาพ".
#include <nlohmann/json.hpp>
#include <string>

namespace history {

// {"money": "จำนวนเงิน", "montid": "ปี เดือน", ...}: each recorded field as its screen names it.
const nlohmann::json& fieldLabels();

// Which side of a change the values are: a picture reads differently before and after.
enum class Side { Before, After };

// "" for null; a text that is no JSON object shows as it is. Fields without a label show by name.
std::string valuesText(const nlohmann::json& values, Side side = Side::After);
// "1234.5" as "1,234.50", half away from zero; text that is no amount as it is.
std::string amountText(const std::string& decimal);
// "2025-07-15 09:30:00" as "15/07/2568 09:30:00" (the Buddhist era).
std::string thaiDateTime(const std::string& iso);

}  // namespace history
