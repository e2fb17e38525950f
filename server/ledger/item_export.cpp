#include "ledger/item_export.h"

#include <charconv>
#include <unordered_map>

#include "ledger/item_rows.h"

namespace ledger {
namespace {

int64_t idOf(const nlohmann::json& key) {
    if (key.is_number_integer()) return key.get<int64_t>();
    if (!key.is_string()) throw web::InvalidField("order");
    const std::string& digits = key.get_ref<const std::string&>();
    int64_t id = 0;
    auto [stop, error] = std::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (error != std::errc() || stop != digits.data() + digits.size())
        throw web::InvalidField("order");
    return id;
}

}  // namespace

const std::vector<workspace::ExportColumn>& itemExportColumns() {
    using Kind = workspace::ExportColumn::Kind;
    static const std::vector<workspace::ExportColumn> columns{
        {"montid", "ปี เดือน", Kind::Text},     {"DEPNAME", "หน่วยงาน", Kind::Text},
        {"sortby", "ลำดับ", Kind::Text},       {"code", "รหัส", Kind::Text},
        {"LookupName", "บุคลากร", Kind::Text}, {"money", "จำนวนเงิน", Kind::Amount},
    };
    return columns;
}

std::vector<const nlohmann::json*> rowsById(const std::vector<nlohmann::json>& rows,
                                            const nlohmann::json& order) {
    if (order.is_null()) return {};
    if (!order.is_array()) throw web::InvalidField("order");
    std::unordered_map<int64_t, const nlohmann::json*> byId;
    for (const nlohmann::json& row : rows) byId.emplace(row["id"].get<int64_t>(), &row);
    std::vector<const nlohmann::json*> chosen;
    chosen.reserve(order.size());
    for (const nlohmann::json& key : order) {
        auto found = byId.find(idOf(key));
        if (found == byId.end() || !found->second) continue;
        chosen.push_back(found->second);
        found->second = nullptr;  // taken
    }
    return chosen;
}

// The rows are read here, of the session's group only: ids of another group are not found.
void exportItemRows(web::Call& call) {
    const nlohmann::json& order = call.body.contains("order") ? call.body["order"] : nullptr;
    const std::string lcode = call.text("lcode");
    const auto month = call.monthKey("montid");
    std::vector<nlohmann::json> rows;
    if (!lcode.empty() && month)
        rows = itemRows(call.session.database(), call.session.fields.GroupData, lcode, *month);
    call.download = workspace::exportDownload(workspace::exportWorkbook(
        itemExportColumns(), rowsById(rows, order), call.session.cacheFolder()));
}

}  // namespace ledger
