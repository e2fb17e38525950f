#include "documents/document_run.h"

#include <sodium.h>

#include <algorithm>
#include <mutex>
#include <set>

#include "app/calendar.h"
#include "web/work_gate.h"

namespace documents {
namespace {

bool isPlainGroup(const std::string& group) {
    return !group.empty() && std::all_of(group.begin(), group.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Each element kind the engine skips is logged once per server process, not once per run.
void logSkipped(const app::ServerModule& server, const Template& report) {
    static std::mutex mutex;
    static std::set<std::string> logged;
    std::lock_guard guard(mutex);
    for (const auto& kind : report.skippedElements())
        if (logged.insert(kind).second) server.log().write("Report: skipped " + kind);
}

}  // namespace

std::filesystem::path reportFolder(const app::ServerModule& server) {
    return server.dataFile("report");
}

std::filesystem::path payslipTemplate(const app::ServerModule& server) {
    return reportFolder(server) / "Slip2023.fr3";
}

std::optional<std::filesystem::path> summaryTemplate(const app::ServerModule& server,
                                                     const std::string& group) {
    if (!isPlainGroup(group)) return std::nullopt;
    auto file = (reportFolder(server) / ("rpttotalsalary" + group + ".fr3")).lexically_normal();
    if (file.parent_path() != reportFolder(server).lexically_normal()) return std::nullopt;
    return file;
}

std::function<std::optional<std::string>(const std::string&)> documentVariables(
    std::string picker, std::string userName) {
    return [picker = std::move(picker),
            userName = std::move(userName)](const std::string& name) -> std::optional<std::string> {
        if (name == "DateSalary") return calendar::ThaiMonthName(picker);
        if (name == "YearSalary") return calendar::ToBuddhistYear(picker.substr(0, 4));
        if (name == "UserName") return userName;
        return std::nullopt;
    };
}

std::string newPdfName() {
    unsigned char bytes[16];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return std::string(hex) + ".pdf";
}

bool isPdfName(std::string_view name) {
    return name.size() == 36 && name.ends_with(".pdf") &&
           std::all_of(name.begin(), name.begin() + 32, isHexDigit);
}

std::string pdfUrl(const std::string& name) {
    return "/api/documents/pdf/" + name;
}

void runDocument(web::Call& call, const std::optional<std::filesystem::path>& templateFile,
                 const Draw& draw) {
    if (!templateFile || !std::filesystem::is_regular_file(*templateFile))
        call.reply.refuse(web::BoxKind::Information, texts::kTemplateMissing);
    std::optional<Template> report;
    try {
        report.emplace(Template::read(*templateFile));
    } catch (const TemplateError& error) {
        call.server.log().write("Report: " + templateFile->filename().string() + ": " +
                                error.what());
        call.reply.refuse(web::BoxKind::Error, texts::kCannotMake);
    }
    logSkipped(call.server, *report);

    const auto& folder = call.session.cacheFolder();
    std::filesystem::create_directories(folder);
    const std::string name = newPdfName();
    const auto file = folder / name;
    try {
        PdfWriter writer(file);
        draw(writer, *report);
        writer.finish();
    } catch (...) {
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        throw;
    }
    call.session.keepLatestDocuments();
    call.reply.data["url"] = pdfUrl(name);
}

web::Handler fewAtOnce(web::Handler handler) {
    static web::WorkGate gate;
    return [handler = std::move(handler)](web::Call& call) { gate.run([&] { handler(call); }); };
}

}  // namespace documents
