#include "history/record_keys.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace history {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

void addText(std::set<std::string>& to, const nlohmann::json& values, const char* field) {
    const auto found = values.find(field);
    if (found != values.end() && found->is_string()) to.insert(found->get<std::string>());
}

// A side's codes; text that is no JSON object names none.
void addPaymentKeys(RecordKeys& keys, std::string_view values) {
    if (values.empty()) return;
    const auto json = nlohmann::json::parse(values, nullptr, false);
    if (!json.is_object()) return;
    addText(keys.codes, json, "code");
    addText(keys.lcodes, json, "lcode");
}

}  // namespace

bool isPaymentAction(std::string_view action) {
    return startsWith(action, "payment.");
}

RecordKeys keysOf(std::string_view action, const std::string& rowkey, std::string_view before,
                  std::string_view after) {
    RecordKeys keys;
    if (isPaymentAction(action)) {
        addPaymentKeys(keys, before);
        addPaymentKeys(keys, after);
    } else if (rowkey.empty()) {
        // A whole month's copy or delete, an import: no one employee or item.
    } else if (startsWith(action, "employee.")) {
        keys.codes.insert(rowkey);
    } else if (startsWith(action, "item.") || startsWith(action, "bulk.")) {
        keys.lcodes.insert(rowkey);
    }
    return keys;
}

std::map<std::string, RecordKeys> storedPaymentKeys(db::Connection& connection,
                                                    const std::set<std::string>& ids) {
    std::map<std::string, RecordKeys> stored;
    for (const std::string& id : ids) {
        int64_t number = 0;
        const auto [stop, error] = std::from_chars(id.data(), id.data() + id.size(), number);
        if (error != std::errc() || stop != id.data() + id.size()) continue;
        const auto rows =
            connection.query("SELECT code, lcode FROM payment WHERE id = :id", {{"id", number}})
                .rows;
        if (rows.empty()) continue;
        RecordKeys& keys = stored[id];
        if (auto code = rows[0].textOrNull(0)) keys.codes.insert(*code);
        if (auto lcode = rows[0].textOrNull(1)) keys.lcodes.insert(*lcode);
    }
    return stored;
}

}  // namespace history
