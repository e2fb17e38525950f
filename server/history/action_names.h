#pragma once
// The recorded actions in the clerk's words: the list, its action filter and the export show them.
#include <nlohmann/json.hpp>
#include <string>

namespace history {

// {"payment.save": "บันทึกรายการเงิน", ...}
const nlohmann::json& actionNames();
// The action's words; an action of a later version shows as it is recorded.
std::string actionName(const std::string& action);

}  // namespace history
