#include "history/history_export.h"

#include <unordered_map>
#include <unordered_set>

#include "history/action_names.h"
#include "history/history_list.h"
#include "history/values_text.h"
#include "web/row_json.h"
#include "workspace/change_log.h"
#include "workspace/grid_export.h"

namespace history {
namespace {

const std::vector<workspace::ExportColumn>& exportColumns() {
    static const std::vector<workspace::ExportColumn> columns{
        {"changed", "เวลา"},  {"username", "ผู้แก้ไข"}, {"action", "การแก้ไข"}, {"rowkey", "รหัส"},
        {"montid", "ปี เดือน"}, {"before", "ก่อน"},     {"after", "หลัง"},
    };
    return columns;
}

// A record as the grid shows it.
nlohmann::json shown(const db::Row& row) {
    auto text = [&](const char* field) { return web::valueToJson(row.value(field)); };
    auto values = [&](const char* field) {
        const auto stored = row.textOrNull(field);
        return valuesText(stored ? nlohmann::json::parse(*stored, nullptr, false) : nullptr);
    };
    return {{"changed", thaiDateTime(text("changed").get<std::string>())},
            {"username", text("username")},
            {"action", actionName(row.text("action"))},
            {"rowkey", text("rowkey")},
            {"montid", text("montid")},
            {"before", values("oldvalues")},
            {"after", values("newvalues")}};
}

// The browser's order: record ids, each taken once; ids the list lacks are passed over.
std::vector<int64_t> orderOf(const web::Call& call) {
    const auto found = call.body.find("order");
    if (found == call.body.end() || found->is_null()) return {};
    if (!found->is_array()) throw web::InvalidField("order");
    std::vector<int64_t> ids;
    for (const auto& id : *found) {
        if (!id.is_number_integer()) throw web::InvalidField("order");
        ids.push_back(id.get<int64_t>());
    }
    return ids;
}

}  // namespace

void exportHistory(web::Call& call) {
    const std::vector<int64_t> order = orderOf(call);
    std::unordered_map<int64_t, nlohmann::json> byId;
    if (workspace::historyAvailable(call))
        forEachRecord(call, filterOf(call),
                      [&](const db::Row& row) { byId.emplace(row.integer("id"), shown(row)); });
    std::vector<const nlohmann::json*> rows;
    std::unordered_set<int64_t> taken;
    for (int64_t id : order) {
        const auto found = byId.find(id);
        if (found != byId.end() && taken.insert(id).second) rows.push_back(&found->second);
    }
    call.download = workspace::exportDownload(
        workspace::exportWorkbook(exportColumns(), rows, call.session.cacheFolder()));
}

}  // namespace history
