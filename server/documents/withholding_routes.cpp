// The ภ.ง.ด.1 tab: the searched month's tax withheld from each employee of the session's group,
// read here from the ledger; the browser names only the month and the date paid.
#include "documents/withholding_routes.h"

#include "app/dates.h"
#include "app/thai_id.h"
#include "documents/document_run.h"
#include "documents/payment_documents.h"
#include "documents/withholding_list.h"
#include "web/row_json.h"
#include "workspace/grid_export.h"

namespace documents {
namespace {

using Kind = workspace::ExportColumn::Kind;

// The month's rows and their date paid; no rows without a month.
struct Attachment {
    std::vector<WithholdingRow> rows;
    std::optional<db::DateTime> paid;
};

Attachment attachmentOf(web::Call& call) {
    const auto picked = call.date("paid");
    const auto month = call.monthKey("montid");
    if (!month) return {};
    Attachment attachment;
    // The date paid as picked, else the month's last day.
    attachment.paid = picked.value_or(db::DateTime{
        month->year(), month->month(), app::daysInMonth(month->year(), month->month()), 0, 0, 0});
    attachment.rows = withholdingRows(call.session.database(), call.session.fields.GroupData,
                                      *month, workspace::monthEmployees(call, *month));
    return attachment;
}

const std::vector<std::string> kFields{"sequence", "code",  "taxNumber", "taxNumberValid",
                                       "title",    "first", "surname",   "paid",
                                       "income",   "tax",   "condition", "note"};

std::vector<db::Value> valuesOf(const WithholdingRow& row, const std::string& paid) {
    return {int64_t{row.sequence},
            row.code,
            row.taxNumber,
            row.taxNumberValid,
            row.name.title,
            row.name.first,
            row.name.surname,
            paid,
            row.income,
            row.tax,
            std::string("1"),
            std::string(row.taxNumberValid ? "" : kBadTaxNumber)};
}

// GET /api/documents/withholding?montid=&paid=: {"fields", "rows", "paid"}.
void listWithholding(web::Call& call) {
    const Attachment attachment = attachmentOf(call);
    web::ValueRows rows;
    const std::string paid = attachment.paid ? app::isoDate(*attachment.paid) : "";
    for (const auto& row : attachment.rows) rows.push_back(valuesOf(row, paid));
    web::answerValues(call.reply, kFields, rows);
    call.reply.data["paid"] = paid.empty() ? nlohmann::json() : nlohmann::json(paid);
}

// POST /api/documents/withholding/export {"montid", "paid", "order"}.
void exportWithholding(web::Call& call) {
    static const std::vector<workspace::ExportColumn> columns{
        {"sequence", "ลำดับที่", Kind::Number},
        {"taxNumber", "เลขประจำตัวผู้เสียภาษีอากร", Kind::Text},
        {"title", "คำนำหน้า", Kind::Text},
        {"first", "ชื่อ", Kind::Text},
        {"surname", "ชื่อสกุล", Kind::Text},
        {"paid", "วันเดือนปีที่จ่าย", Kind::Text},
        {"income", "จำนวนเงินได้ที่จ่าย", Kind::Amount},
        {"tax", "จำนวนเงินภาษีที่หักและนำส่ง", Kind::Amount},
        {"condition", "เงื่อนไข", Kind::Text},
        {"note", "หมายเหตุ", Kind::Text}};
    const Attachment attachment = attachmentOf(call);
    workspace::ExportRows rows(columns);
    const std::string paid = attachment.paid ? app::isoDate(*attachment.paid) : "";
    for (const auto& row : attachment.rows) rows.add(kFields, valuesOf(row, paid));
    workspace::answerExport(call, columns, rows.take());
}

// POST /api/documents/withholding/pdf {"montid", "paid"}: the attachment laid out as the form.
// The organisation's tax number comes from the settings file; one that fails its check is
// printed as it is, with a warning.
void withholdingPdf(web::Call& call) {
    const auto month = call.monthKey("montid");
    if (!month) throw web::InvalidField("montid");
    const Attachment attachment = attachmentOf(call);
    const db::DateTime paidOn = attachment.paid.value_or(db::DateTime{});
    const std::string taxNumber =
        runPaymentDocument(call, withholdingTemplate(call.server), *month, "Attachment",
                           withholdingDataSet(attachment.rows, paidOn))
            .taxNumber;
    if (!taxNumber.empty() && !app::validThaiId(taxNumber))
        call.reply.box(web::BoxKind::Warning, texts::kBadOrganisationNumber);
}

}  // namespace

void addWithholdingRoutes(web::WebServer& web) {
    using web::Access;
    web.get("/api/documents/withholding", Access::LoggedIn, listWithholding);
    web.download(web::Method::Post, "/api/documents/withholding/export", Access::LoggedIn,
                 exportWithholding);
    web.post("/api/documents/withholding/pdf", Access::LoggedIn, fewAtOnce(withholdingPdf));
}

}  // namespace documents
