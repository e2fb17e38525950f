// The transfer tab: the searched month's net pay of each employee of the session's group, and
// the files made of it. The rows are always read again here, never taken from the browser,
// which names only the month and the codes the clerk left out.
#include "documents/transfer_routes.h"

#include "documents/document_run.h"
#include "documents/payment_documents.h"
#include "documents/transfer_list.h"
#include "web/row_json.h"
#include "workspace/grid_export.h"

namespace documents {
namespace {

using Kind = workspace::ExportColumn::Kind;

const char* kMended = "มีรายการที่ต้องแก้ไขหรือเลือกไม่รวมก่อนจึงจะสร้างไฟล์ได้";

std::vector<TransferRow> rowsOf(web::Call& call) {
    const auto month = call.monthKey("montid");
    if (!month) return {};
    return transferRows(call.session.database(), call.session.fields.GroupData, *month,
                        workspace::monthEmployees(call, *month));
}

const std::vector<std::string> kFields{"code", "name",    "banknumber", "account",
                                       "net",  "payable", "problem"};

std::vector<db::Value> valuesOf(const TransferRow& row) {
    return {row.code,
            row.name,
            row.banknumber ? db::Value(*row.banknumber) : db::Value(),
            row.account,
            row.net,
            row.state == TransferState::Payable,
            transferProblemText(row.state)};
}

// GET /api/documents/transfer?montid=: {"fields", "rows"}, the problems first.
void listTransfer(web::Call& call) {
    web::ValueRows rows;
    for (const TransferRow& row : rowsOf(call)) rows.push_back(valuesOf(row));
    web::answerValues(call.reply, kFields, rows);
}

// POST /api/documents/transfer/export {"montid", "order"}: the list as the grid shows it.
void exportTransfer(web::Call& call) {
    static const std::vector<workspace::ExportColumn> columns{{"code", "รหัส", Kind::Text},
                                                              {"name", "ชื่อ-สกุล", Kind::Text},
                                                              {"account", "เลขที่บัญชี", Kind::Text},
                                                              {"net", "จำนวนเงิน", Kind::Amount},
                                                              {"problem", "หมายเหตุ", Kind::Text}};
    workspace::ExportRows rows(columns);
    for (const TransferRow& row : rowsOf(call)) rows.add(kFields, valuesOf(row));
    workspace::answerExport(call, columns, rows.take());
}

// The payable rows of the month, or the call refused with the rows still to mend.
std::vector<const TransferRow*> filedRows(web::Call& call, const std::vector<TransferRow>& rows) {
    const auto leftOut = call.codes("leftOut");
    try {
        return payableRows(rows, {leftOut.begin(), leftOut.end()});
    } catch (const TransferBlocked& blocked) {
        std::string text = kMended;
        for (const TransferRow* row : blocked.rows)
            text += "\r\n" + row->code + " " + row->name + ": " + transferProblemText(row->state);
        call.reply.refuse(web::BoxKind::Warning, text);
    }
    return {};
}

// POST /api/documents/transfer/csv {"montid", "leftOut"}: the bank's bulk transfer file.
void transferFile(web::Call& call) {
    const auto month = call.monthKey("montid");
    if (!month) throw web::InvalidField("montid");
    const auto rows = rowsOf(call);
    const auto filed = filedRows(call, rows);
    web::Download csv;
    csv.fileName = "transfer-" + month->text() + ".csv";
    csv.contentType = "text/csv; charset=utf-8";
    csv.bytes = transferCsv(filed);
    call.download = std::move(csv);
}

// POST /api/documents/transfer/pdf {"montid", "leftOut"}: the same rows as the bank's file, as
// a list for signing.
void transferPdf(web::Call& call) {
    const auto month = call.monthKey("montid");
    if (!month) throw web::InvalidField("montid");
    const auto rows = rowsOf(call);
    runPaymentDocument(call, transferTemplate(call.server), *month, "Transfer",
                       transferDataSet(filedRows(call, rows)));
}

}  // namespace

void addTransferRoutes(web::WebServer& web) {
    using web::Access;
    web.get("/api/documents/transfer", Access::LoggedIn, listTransfer);
    web.download(web::Method::Post, "/api/documents/transfer/export", Access::LoggedIn,
                 exportTransfer);
    web.download(web::Method::Post, "/api/documents/transfer/csv", Access::LoggedIn, transferFile);
    web.post("/api/documents/transfer/pdf", Access::LoggedIn, fewAtOnce(transferPdf));
}

}  // namespace documents
