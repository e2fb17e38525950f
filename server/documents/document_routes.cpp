// The documents tab's calls: each run answers the address of a new PDF of the session.
#include "documents/document_routes.h"

#include "app/calendar.h"
#include "documents/document_run.h"
#include "documents/report_data.h"
#include "session/connect.h"

namespace documents {
namespace {

// The personnel grid's rows as the browser shows them: codes, null for the employee without one.
std::vector<EmployeeRef> orderOf(const web::Call& call) {
    std::vector<EmployeeRef> order;
    auto it = call.body.find("order");
    if (it == call.body.end() || it->is_null()) return order;
    if (!it->is_array()) throw web::InvalidField("order");
    for (const auto& item : *it) {
        if (item.is_null())
            order.emplace_back();
        else if (item.is_string())
            order.emplace_back(item.get<std::string>());
        else
            throw web::InvalidField("order");
    }
    return order;
}

EmployeeRef codeOf(const web::Call& call) {
    auto it = call.body.find("code");
    if (it == call.body.end() || it->is_null()) return std::nullopt;
    if (!it->is_string()) throw web::InvalidField("code");
    return it->get<std::string>();
}

// The month picker's key as it was sent, either era: the texts name it as the picker shows it.
std::string pickerOf(const web::Call& call) {
    if (!call.monthKey("picker")) throw web::InvalidField("picker");
    return call.text("picker");
}

std::optional<std::string> montidOf(const web::Call& call) {
    auto key = call.monthKey("montid");
    return key ? std::optional(key->text()) : std::nullopt;
}

// The fields are all read before the data: a malformed one is refused before any query.
ReportData payslipData(web::Call& call, bool withSelection) {
    const auto order = orderOf(call);
    const EmployeeRef code = withSelection ? codeOf(call) : EmployeeRef();
    const auto montid = montidOf(call);
    const std::string picker = pickerOf(call);
    ReportData data;
    const std::string employees =
        montid ? workspace::monthEmployees(call, app::MonthKey::parse(*montid))
               : std::string(workspace::kLiveEmployees);
    readPayslipData(call.session.database(), call.session.fields.GroupData, order, code, montid,
                    data, employees);
    data.variable = documentVariables(picker, call.session.fields.UserName);
    data.runTime = call.server.now();
    return data;
}

// POST /api/documents/payslip {"order", "code", "montid", "picker"}: the selected employee's slip.
void printPayslip(web::Call& call) {
    ReportData data = payslipData(call, true);
    runDocument(call, payslipTemplate(call.server),
                [&](PdfWriter& writer, const Template& report) { writer.add(report, data); });
}

// POST /api/documents/payslips {"order", "montid", "picker"}: one slip per listed employee, in
// the list's order, for payday.
void printPayslips(web::Call& call) {
    ReportData data = payslipData(call, false);
    // An empty list still prints the template once, as the single slip would.
    const long slips =
        std::max<long>(static_cast<long>(data.dataSets["frxDBDataset1"].rows.size()), 1);
    call.session.progress.count(0, slips);
    runDocument(call, payslipTemplate(call.server), [&](PdfWriter& writer, const Template& report) {
        for (long i = 0; i < slips; ++i) {
            data.dataSets["frxDBDataset1"].current = static_cast<size_t>(i);
            writer.add(report, data);
            call.session.progress.count(i + 1, slips);
        }
    });
}

// POST /api/documents/summary {"picker"}: the group's payments of the month.
void printSummary(web::Call& call) {
    const std::string picker = pickerOf(call);
    const std::string& group = call.session.fields.GroupData;
    ReportData data;
    const std::string month = calendar::NormalizeMonthKey(picker);
    const std::string employees = workspace::monthEmployees(call, app::MonthKey::parse(month));
    auto reader = call.session.secondConnection();
    readSummaryData(call.session.database(), group, month, data, reader ? &**reader : nullptr,
                    employees);
    data.variable = documentVariables(picker, call.session.fields.UserName);
    data.runTime = call.server.now();
    call.session.progress.count(0, 0);
    runDocument(
        call, summaryTemplate(call.server, group), [&](PdfWriter& writer, const Template& report) {
            writer.add(report, data,
                       [&](int drawn, int pages) { call.session.progress.count(drawn, pages); });
        });
}

// GET /api/documents/pdf/<name>: a PDF of the calling session's own cache folder, shown inline.
void servePdf(web::Call& call) {
    const std::string name = call.text("name");
    if (!isPdfName(name)) throw web::InvalidField("name");
    const auto file = call.session.cacheFolder() / name;
    // Another session's file, or one gone with an earlier session: nothing of ours.
    if (!std::filesystem::is_regular_file(file)) throw web::Forbidden{};
    web::Download pdf;
    pdf.fileName = name;
    pdf.contentType = "application/pdf";
    pdf.caching = web::Download::Caching::NoStore;
    pdf.disposition = web::Download::Disposition::Inline;
    pdf.file = file;
    call.download = std::move(pdf);
}

}  // namespace

void addDocumentRoutes(web::WebServer& web) {
    using web::Access;
    web.post("/api/documents/payslip", Access::LoggedIn, fewAtOnce(printPayslip));
    // Every slip of a long list takes a while: a job, with its progress beside it.
    web.job("/api/documents/payslips", Access::LoggedIn, fewAtOnce(printPayslips),
            texts::kPrinting);
    web.progress("/api/documents/progress",
                 [](const session::Progress::State& state, web::Reply& reply) {
                     reply.data = {{"running", state.running},
                                   {"percent", state.percent},
                                   {"done", state.done},
                                   {"total", state.total}};
                 });
    web.post("/api/documents/summary", Access::LoggedIn, fewAtOnce(printSummary));
    web.download(web::Method::Get, "/api/documents/pdf/", Access::LoggedIn, servePdf);
}

}  // namespace documents
