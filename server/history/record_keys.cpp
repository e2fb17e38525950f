#include "history/record_keys.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <vector>

namespace history {
namespace {

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

void addText(std::set<std::string>& to, const nlohmann::json& values, const char* field) {
    const auto found = values.find(field);
    if (found != values.end() && found->is_string()) to.insert(found->get<std::string>());
}

// A text field of values the server wrote ({"code":"100001",...}), found without reading the
// whole object; a text with escapes, or a field that is no text, is read the long way.
enum class Found { Text, None, Unsure };
Found quickText(std::string_view values, std::string_view field, std::string& text) {
    const std::string key = "\"" + std::string(field) + "\":";
    const size_t at = values.find(key);
    if (at == std::string_view::npos) return Found::None;
    size_t start = at + key.size();
    if (start >= values.size() || values[start] != '"') return Found::Unsure;
    const size_t end = values.find('"', ++start);
    if (end == std::string_view::npos) return Found::Unsure;
    const std::string_view found = values.substr(start, end - start);
    if (found.find('\\') != std::string_view::npos) return Found::Unsure;
    text = found;
    return Found::Text;
}

// A side's codes; text that is no JSON object names none.
void addPaymentKeys(RecordKeys& keys, std::string_view values) {
    if (values.empty()) return;
    std::string code, lcode;
    const Found codeFound = quickText(values, "code", code);
    const Found lcodeFound = quickText(values, "lcode", lcode);
    if (codeFound != Found::Unsure && lcodeFound != Found::Unsure) {
        if (codeFound == Found::Text) keys.codes.insert(code);
        if (lcodeFound == Found::Text) keys.lcodes.insert(lcode);
        return;
    }
    const auto json = nlohmann::json::parse(values, nullptr, false);
    if (!json.is_object()) return;
    addText(keys.codes, json, "code");
    addText(keys.lcodes, json, "lcode");
}

// The ids that read as whole numbers, at most `size` to a list.
std::vector<std::vector<int64_t>> idChunks(const std::set<std::string>& ids, size_t size) {
    std::vector<std::vector<int64_t>> chunks;
    for (const std::string& id : ids) {
        int64_t number = 0;
        const auto [stop, error] = std::from_chars(id.data(), id.data() + id.size(), number);
        if (error != std::errc() || stop != id.data() + id.size()) continue;
        if (chunks.empty() || chunks.back().size() == size) chunks.emplace_back();
        chunks.back().push_back(number);
    }
    return chunks;
}

// Each row of `sql` + " IN (...)" for the values, a few hundred to a statement.
template <typename Value, typename Each>
void forEachIn(db::Connection& connection, const std::string& sql, const std::vector<Value>& values,
               Each&& each) {
    for (size_t first = 0; first < values.size(); first += 500) {
        db::Params params;
        std::string list;
        for (size_t i = first; i < std::min(values.size(), first + 500); ++i) {
            const std::string name = "k" + std::to_string(i - first);
            list += (list.empty() ? ":" : ", :") + name;
            params.emplace_back(name, values[i]);
        }
        connection.forEach(sql + " IN (" + list + ")", params, each);
    }
}

std::string joined(const std::set<std::string>& codes,
                   const std::map<std::string, std::string>& names) {
    std::string text;
    for (const std::string& code : codes) {
        if (!text.empty()) text += ", ";
        text += code;
        if (auto name = names.find(code); name != names.end() && !name->second.empty())
            text += " " + name->second;
    }
    return text;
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
        // A whole month's copy or delete, an import, a close: no one employee or item.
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
    for (const auto& chunk : idChunks(ids, 500)) {
        std::vector<db::Value> values(chunk.begin(), chunk.end());
        forEachIn(connection, "SELECT id, code, lcode FROM payment WHERE id", values,
                  [&](const db::Row& row) {
                      RecordKeys& keys = stored[std::to_string(row.integer(0))];
                      if (auto code = row.textOrNull(1)) keys.codes.insert(*code);
                      if (auto lcode = row.textOrNull(2)) keys.lcodes.insert(*lcode);
                  });
    }
    return stored;
}

RecordNames::RecordNames(db::Connection& connection, const std::set<std::string>& codes,
                         const std::set<std::string>& lcodes) {
    const std::vector<db::Value> employees(codes.begin(), codes.end());
    forEachIn(
        connection, "SELECT code, name FROM employees WHERE code", employees,
        [&](const db::Row& row) { employees_[row.text(0)] = row.textOrNull(1).value_or(""); });
    const std::vector<db::Value> items(lcodes.begin(), lcodes.end());
    forEachIn(connection, "SELECT lcode, lname FROM datalist WHERE lcode", items,
              [&](const db::Row& row) { items_[row.text(0)] = row.textOrNull(1).value_or(""); });
}

void RecordNames::keep(const std::string& code, std::string_view values) {
    if (employees_.contains(code) || values.empty()) return;
    std::string name;
    if (quickText(values, "name", name) == Found::Text) {
        employees_[code] = name;
        return;
    }
    const auto json = nlohmann::json::parse(values, nullptr, false);
    if (json.is_object() && json.contains("name") && json["name"].is_string())
        employees_[code] = json["name"].get<std::string>();
}

std::string RecordNames::employees(const std::set<std::string>& codes) const {
    return joined(codes, employees_);
}

std::string RecordNames::items(const std::set<std::string>& lcodes) const {
    return joined(lcodes, items_);
}

}  // namespace history
