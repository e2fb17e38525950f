#include "history/history_export.h"

#include "app/calendar.h"
#include "history/action_names.h"
#include "history/history_list.h"
#include "history/values_text.h"
#include "workspace/change_log.h"
#include "workspace/closed_months.h"
#include "workspace/grid_export.h"

namespace history {
namespace {

const std::vector<workspace::ExportColumn>& exportColumns() {
    static const std::vector<workspace::ExportColumn> columns{
        {"changed", "เวลา"},    {"username", "ผู้แก้ไข"}, {"action", "การแก้ไข"},
        {"employee", "บุคลากร"}, {"item", "รายการ"},    {"rowkey", "รหัส"},
        {"montid", "ปี เดือน"},   {"before", "ก่อน"},     {"after", "หลัง"},
    };
    return columns;
}

// A record as the grid shows it, named by its id.
workspace::ExportRow shown(const ListedRecord& record) {
    const db::Row& row = record.row;
    auto values = [&](const char* field, Side side) {
        const auto stored = row.textOrNull(field);
        return valuesText(stored ? nlohmann::json::parse(*stored, nullptr, false) : nullptr, side);
    };
    const auto changed = row.value("changed");
    const auto montid = row.textOrNull("montid");
    return {row.integer("id"),
            {thaiDateTime(std::holds_alternative<db::DateTime>(changed)
                              ? std::get<db::DateTime>(changed).toIso()
                              : row.text("changed")),
             row.value("username"), actionName(row.text("action")), record.employee, record.item,
             row.value("rowkey"), montid ? db::Value(calendar::shownMonth(*montid)) : db::Value(),
             values("oldvalues", Side::Before), values("newvalues", Side::After)}};
}

}  // namespace

// The browser's order names records by their ids; ids the list lacks are passed over.
void exportHistory(web::Call& call) {
    std::vector<workspace::ExportRow> rows;
    if (workspace::historyAvailable(call))
        forEachRecord(call, filterOf(call),
                      [&](const ListedRecord& record) { rows.push_back(shown(record)); });
    workspace::answerExport(call, exportColumns(), rows, workspace::ExportKey::Id);
}

}  // namespace history
