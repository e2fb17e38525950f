#include "ledger/item_export.h"

#include "ledger/item_rows.h"

namespace ledger {

const std::vector<workspace::ExportColumn>& itemExportColumns() {
    using Kind = workspace::ExportColumn::Kind;
    static const std::vector<workspace::ExportColumn> columns{
        {"montid", "ปี เดือน", Kind::Text},     {"DEPNAME", "หน่วยงาน", Kind::Text},
        {"sortby", "ลำดับ", Kind::Text},       {"code", "รหัส", Kind::Text},
        {"LookupName", "บุคลากร", Kind::Text}, {"money", "จำนวนเงิน", Kind::Amount},
    };
    return columns;
}

// The rows are read here, of the session's group only: ids of another group are not found.
void exportItemRows(web::Call& call) {
    const std::string lcode = call.text("lcode");
    const auto month = call.monthKey("montid");
    workspace::ExportRows rows(itemExportColumns(), "id");
    if (!lcode.empty() && month)
        call.session.database().forEach(itemRowsStatement(workspace::monthEmployees(call, *month)),
                                        {{"groupdata", call.session.fields.GroupData},
                                         {"montid", month->text()},
                                         {"lcode", lcode}},
                                        [&](const db::Row& row) { rows.add(row); });
    workspace::answerExport(call, itemExportColumns(), rows.take(), workspace::ExportKey::Id);
}

}  // namespace ledger
