#include "workspace/personnel_export.h"

#include <unordered_map>

#include "workspace/personnel_list.h"

namespace workspace {
namespace {

using Kind = ExportColumn::Kind;

void exportPersonnel(web::Call& call) {
    const nlohmann::json& order = call.body.contains("order") ? call.body["order"] : nullptr;
    // The list's rows of the session's group: keys of another group are simply not found.
    nlohmann::json list = listEmployees(call.session.database(), call.session.fields.GroupData, {});
    std::vector<nlohmann::json> rows = std::move(list["rows"].get_ref<nlohmann::json::array_t&>());
    std::vector<const nlohmann::json*> chosen = rowsInOrder(rows, order);
    call.download = exportDownload(
        exportWorkbook(personnelExportColumns(), chosen, call.session.cacheFolder()));
}

}  // namespace

const std::vector<ExportColumn>& personnelExportColumns() {
    static const std::vector<ExportColumn> columns{
        {"sortby", "ลำดับ", Kind::Text},       {"code", "รหัส", Kind::Text},
        {"name", "ชื่อ-สกุล", Kind::Text},       {"stname", "สถานะ", Kind::Text},
        {"pname", "ประเภท", Kind::Text},      {"DEPNAME", " หน่วยงาน", Kind::Text},
        {"idcard", "บัตรประชาชน", Kind::Text},
    };
    return columns;
}

std::vector<const nlohmann::json*> rowsInOrder(const std::vector<nlohmann::json>& rows,
                                               const nlohmann::json& order) {
    if (order.is_null()) return {};
    if (!order.is_array()) throw web::InvalidField("order");
    std::unordered_map<std::string, const nlohmann::json*> byCode;
    std::vector<const nlohmann::json*> withoutCode;
    for (const nlohmann::json& row : rows) {
        auto code = row.find("code");
        if (code == row.end() || code->is_null())
            withoutCode.push_back(&row);
        else
            byCode.emplace(code->get<std::string>(), &row);
    }
    std::vector<const nlohmann::json*> chosen;
    chosen.reserve(order.size());
    size_t nextWithoutCode = 0;
    for (const nlohmann::json& key : order) {
        if (key.is_null()) {
            if (nextWithoutCode < withoutCode.size())
                chosen.push_back(withoutCode[nextWithoutCode++]);
        } else if (key.is_string()) {
            auto found = byCode.find(key.get<std::string>());
            if (found == byCode.end() || !found->second) continue;
            chosen.push_back(found->second);
            found->second = nullptr;  // taken
        } else {
            throw web::InvalidField("order");
        }
    }
    return chosen;
}

void addPersonnelExportRoute(web::WebServer& web) {
    web.download(web::Method::Post, "/api/personnel/export", web::Access::LoggedIn,
                 exportPersonnel);
}

}  // namespace workspace
