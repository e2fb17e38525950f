// The tax year's tab: the year's 40(1) income and tax of each employee of the session's group,
// read here from the ledger; the browser names only the year, the certificates it wants and
// the date they are given.
#include <set>

#include "app/thai_id.h"
#include "db/transaction.h"
#include "documents/document_run.h"
#include "tax/certificate_numbers.h"
#include "tax/routes.h"
#include "tax/yearly_attachment.h"
#include "tax/yearly_documents.h"
#include "web/row_json.h"
#include "workspace/change_log.h"
#include "workspace/grid_export.h"

namespace tax {
namespace {

using Kind = workspace::ExportColumn::Kind;

const char* kBadNumber = "เลขประจำตัวผู้เสียภาษีไม่ถูกต้องตามหลักเลขตรวจสอบ";
const char* kPrintingCertificates = "กำลังพิมพ์หนังสือรับรองการหักภาษี ณ ที่จ่าย กรุณารอสักครู่";
const char* kNobody = "ไม่มีผู้มีเงินได้ในปีภาษีนี้";

std::vector<AttachmentLine> linesOf(web::Call& call, int year) {
    return yearlyAttachment(call.session.database(), call.session.fields.GroupData, year);
}

const std::vector<std::string> kFields{
    "sequence",  "code",        "taxNumber",     "taxNumberValid", "title",
    "first",     "surname",     "address",       "income",         "tax",
    "condition", "pensionFund", "providentFund", "socialSecurity", "certificate",
    "note"};

std::vector<db::Value> valuesOf(const AttachmentLine& line) {
    const Contributions& paid = line.figures.contributions;
    return {int64_t{line.sequence},
            line.code,
            line.taxNumber,
            line.taxNumberValid,
            line.parts.title,
            line.parts.first,
            line.parts.surname,
            line.address,
            line.figures.income,
            line.figures.tax,
            std::string("1"),
            paid.pensionFund,
            paid.providentFund,
            paid.socialSecurity,
            line.certificate ? db::Value(*line.certificate) : db::Value(),
            std::string(line.taxNumberValid ? "" : kBadNumber)};
}

// GET /api/tax/year?year=: {"fields", "rows"}, in the attachment's order.
void listYear(web::Call& call) {
    web::ValueRows rows;
    for (const AttachmentLine& line : linesOf(call, taxYearOf(call)))
        rows.push_back(valuesOf(line));
    web::answerValues(call.reply, kFields, rows);
}

// POST /api/tax/year/export {"year", "order"}: the list as the grid shows it.
void exportYear(web::Call& call) {
    static const std::vector<workspace::ExportColumn> columns{
        {"sequence", "ลำดับที่", Kind::Number},
        {"taxNumber", "เลขประจำตัวผู้เสียภาษีอากร", Kind::Text},
        {"title", "คำนำหน้า", Kind::Text},
        {"first", "ชื่อ", Kind::Text},
        {"surname", "ชื่อสกุล", Kind::Text},
        {"address", "ที่อยู่", Kind::Text},
        {"income", "จำนวนเงินได้ที่จ่ายทั้งปี", Kind::Amount},
        {"tax", "จำนวนเงินภาษีที่หักและนำส่งทั้งปี", Kind::Amount},
        {"condition", "เงื่อนไข", Kind::Text},
        {"pensionFund", "กบข./กสจ.", Kind::Amount},
        {"providentFund", "กองทุนสำรองเลี้ยงชีพ", Kind::Amount},
        {"socialSecurity", "ประกันสังคม", Kind::Amount},
        {"certificate", "เลขที่หนังสือรับรอง", Kind::Number},
        {"note", "หมายเหตุ", Kind::Text}};
    const int year = taxYearOf(call);
    workspace::ExportRows rows(columns);
    for (const AttachmentLine& line : linesOf(call, year)) rows.add(kFields, valuesOf(line));
    workspace::answerExport(call, columns, rows.take());
}

documents::ReportData yearlyData(web::Call& call, int year,
                                 const std::vector<AttachmentLine>& lines,
                                 const documents::DocumentHeading& heading) {
    documents::ReportData data;
    data.variable = yearlyVariables(
        year, lines,
        documents::paymentVariables(app::MonthKey::parse(std::to_string(year) + "12"),
                                    call.session.fields.UserName, heading));
    data.runTime = call.server.now();
    return data;
}

void warnOfOrganisationNumber(web::Call& call, const documents::Organisation& organisation) {
    if (!organisation.taxNumber.empty() && !app::validThaiId(organisation.taxNumber))
        call.reply.box(web::BoxKind::Warning, documents::texts::kBadOrganisationNumber);
}

// POST /api/tax/year/pdf {"year"}: the attachment ใบแนบ ภ.ง.ด.1ก laid out as the form.
void yearlyAttachmentPdf(web::Call& call) {
    const int year = taxYearOf(call);
    const auto lines = linesOf(call, year);
    const auto heading = documents::documentHeading(call, lines.size());
    documents::ReportData data = yearlyData(call, year, lines, heading);
    data.dataSets["YearlyAttachment"] = attachmentDataSet(lines);
    documents::runDocument(call, yearlyAttachmentTemplate(call.server),
                           [&](documents::PdfWriter& writer, const documents::Template& report) {
                               writer.add(report, data);
                           });
    warnOfOrganisationNumber(call, heading.organisation);
}

// "yyyy-mm-dd" as typed, else the server's today.
db::DateTime issuedOn(const web::Call& call) {
    if (const auto typed = call.date("issued")) return *typed;
    const db::DateTime today = call.server.now();
    return {today.year, today.month, today.day, 0, 0, 0};
}

// The lines whose certificates are asked for: every line, or those of the codes named.
std::vector<const AttachmentLine*> chosenLines(const web::Call& call,
                                               const std::vector<AttachmentLine>& lines) {
    const bool all = !call.body.contains("codes") || call.body["codes"].is_null();
    const auto named = call.codes("codes");
    const std::set<std::string> wanted(named.begin(), named.end());
    std::vector<const AttachmentLine*> chosen;
    for (const AttachmentLine& line : lines)
        if (all || wanted.contains(line.code)) chosen.push_back(&line);
    return chosen;
}

// The chosen lines' certificate numbers, those without one given the next of the year and the
// numbers recorded in the change history, all in one transaction. A clash with another clerk
// giving numbers at the same moment is simply tried again.
std::map<std::string, int64_t> numbersFor(web::Call& call, int year,
                                          const std::vector<const AttachmentLine*>& chosen) {
    std::vector<std::string> codes;
    for (const AttachmentLine* line : chosen) codes.push_back(line->code);
    auto& database = call.session.database();
    for (int attempt = 1;; ++attempt) {
        try {
            db::Transaction transaction(database);
            const IssuedNumbers issued =
                issueCertificateNumbers(database, year, codes, call.session.fields.GroupData);
            if (issued.count > 0)
                workspace::recordChange(call, {workspace::actions::kCertificatesIssued,
                                               std::to_string(year),
                                               std::nullopt,
                                               nullptr,
                                               {{"year", year},
                                                {"count", issued.count},
                                                {"first", issued.first},
                                                {"last", issued.last}}});
            transaction.commit();
            return certificateNumbers(database, year);
        } catch (const db::RefusedValues&) {
            if (attempt == 3) throw;
        }
    }
}

// POST /api/tax/year/certificates {"year", "codes": [codes] or null for all, "issued"}: one PDF
// of the certificates, two copies each, in the attachment's order, counted as they are drawn.
void printCertificates(web::Call& call) {
    const int year = taxYearOf(call);
    const db::DateTime issued = issuedOn(call);
    const auto lines = linesOf(call, year);
    const auto chosen = chosenLines(call, lines);
    if (chosen.empty()) call.reply.refuse(web::BoxKind::Information, kNobody);
    // The template is read before any number is given: a missing one gives none.
    if (!std::filesystem::is_regular_file(certificateTemplate(call.server)))
        call.reply.refuse(web::BoxKind::Information, documents::texts::kTemplateMissing);
    const auto numbers = numbersFor(call, year, chosen);

    const auto heading = documents::documentHeading(call, chosen.size());
    documents::ReportData data = yearlyData(call, year, lines, heading);
    data.variable = certificateVariables({heading.organisation, year, issued}, data.variable);
    const long total = static_cast<long>(chosen.size());
    call.session.progress.count(0, total);
    documents::runDocument(
        call, certificateTemplate(call.server),
        [&](documents::PdfWriter& writer, const documents::Template& report) {
            writer.addEach(
                report, data, chosen.size(),
                [&](size_t i, documents::ReportData& run) {
                    const AttachmentLine& line = *chosen[i];
                    run.dataSets["Certificate"] = certificateDataSet(line, numbers.at(line.code));
                },
                [&](size_t i) { call.session.progress.count(static_cast<long>(i) + 1, total); });
        });
    warnOfOrganisationNumber(call, heading.organisation);
}

}  // namespace

int taxYearOf(const web::Call& call, std::string_view name) {
    const auto year = call.integer(name);
    if (!year) throw web::InvalidField(name);
    const int64_t gregorian = *year >= 2400 ? *year - 543 : *year;
    if (gregorian < 1900 || gregorian > 2199) throw web::InvalidField(name);
    return static_cast<int>(gregorian);
}

void addTaxYearRoutes(web::WebServer& web) {
    using web::Access;
    web.get("/api/tax/year", Access::LoggedIn, listYear);
    web.download(web::Method::Post, "/api/tax/year/export", Access::LoggedIn, exportYear);
    web.post("/api/tax/year/pdf", Access::LoggedIn, yearlyAttachmentPdf);
    // Thousands of certificates take a while: a job, its progress read beside it.
    web.job("/api/tax/year/certificates", Access::LoggedIn, printCertificates,
            kPrintingCertificates);
}

}  // namespace tax
