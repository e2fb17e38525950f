#include "workspace/personnel_export.h"

#include "workspace/personnel_list.h"

namespace workspace {
namespace {

using Kind = ExportColumn::Kind;

// The list's rows of the session's group: keys of another group are simply not found.
void exportPersonnel(web::Call& call) {
    ExportRows rows(personnelExportColumns());
    call.session.database().forEach(employeeListStatement({}),
                                    {{"groupdata", call.session.fields.GroupData}},
                                    [&](const db::Row& row) { rows.add(row); });
    answerExport(call, personnelExportColumns(), rows.take());
}

}  // namespace

const std::vector<ExportColumn>& personnelExportColumns() {
    static const std::vector<ExportColumn> columns{
        {"sortby", "ลำดับ", Kind::Text},
        {"code", "รหัส", Kind::Text},
        {"name", "ชื่อ-สกุล", Kind::Text},
        {"stname", "สถานะ", Kind::Text},
        {"pname", "ประเภท", Kind::Text},
        {"DEPNAME", " หน่วยงาน", Kind::Text},
        {"idcard", "บัตรประชาชน", Kind::Text},
        {"address", "ที่อยู่", Kind::Text},
        // Not in the list, but a column of the register that an import takes back.
        {"taxid", "เลขที่ผู้เสียภาษี", Kind::Text},
    };
    return columns;
}

void addPersonnelExportRoute(web::WebServer& web) {
    web.download(web::Method::Post, "/api/personnel/export", web::Access::LoggedIn,
                 exportPersonnel);
}

}  // namespace workspace
