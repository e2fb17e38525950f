#pragma once
// One run of a document: its template from the program's report folder, its variables, and a
// new PDF in the session's own cache folder that the browser then reads by name.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "app/server_module.h"
#include "documents/report/report.h"
#include "web/call.h"

namespace documents {

namespace texts {
inline constexpr const char* kTemplateMissing = "ไม่พบไฟล์รายงานกรุณาตรวจสอบ";
inline constexpr const char* kCannotMake = "ไม่สามารถสร้างรายงานได้";
inline constexpr const char* kPrinting = "กำลังพิมพ์ใบแจ้งเงินเดือนอยู่ กรุณารอสักครู่";
}  // namespace texts

// files/report/, beside the program.
std::filesystem::path reportFolder(const app::ServerModule& server);
// files/report/Slip2023.fr3.
std::filesystem::path payslipTemplate(const app::ServerModule& server);
// files/report/rpttotalsalary<group>.fr3. The group comes from the database, so it is checked:
// anything but ASCII letters and digits gives nullopt (refused as a missing template).
std::optional<std::filesystem::path> summaryTemplate(const app::ServerModule& server,
                                                     const std::string& group);

// The names a template may ask for, compared exactly: "DateSalary" (the Thai name of the
// picker's month), "YearSalary" (its year in the Buddhist era) and "UserName". `picker` is a
// "yyyymm" key in either era.
std::function<std::optional<std::string>(const std::string&)> documentVariables(
    std::string picker, std::string userName);

// 32 random lower-case hex digits and ".pdf": unguessable, and the only names the PDF call
// serves.
std::string newPdfName();
bool isPdfName(std::string_view name);
// Where the browser reads a PDF of its session.
std::string pdfUrl(const std::string& name);

// Reads the template and draws the document into a new PDF of the session's cache folder,
// answering {"url"}. A missing template is refused with the information box kTemplateMissing,
// one the reader rejects with the error box kCannotMake (the reason goes to the log).
using Draw = std::function<void(PdfWriter& writer, const Template& report)>;
void runDocument(web::Call& call, const std::optional<std::filesystem::path>& templateFile,
                 const Draw& draw);

// The handler of a document's route, run when the bound on documents made at once lets it: a
// document holds its rows and pages from the first read to the last page drawn (a group summary
// some 30 MB), so a hundred clerks printing together would otherwise hold a hundred of them.
// One bound for every document.
web::Handler fewAtOnce(web::Handler handler);

}  // namespace documents
