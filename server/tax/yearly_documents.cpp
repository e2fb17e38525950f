#include "tax/yearly_documents.h"

#include "app/calendar.h"
#include "documents/document_run.h"

namespace tax {
namespace {

constexpr const char* kCopies[] = {
    "ฉบับที่ 1 (สำหรับผู้ถูกหักภาษี ณ ที่จ่าย ใช้แนบพร้อมกับแบบแสดงรายการภาษี)",
    "ฉบับที่ 2 (สำหรับผู้ถูกหักภาษี ณ ที่จ่าย เก็บไว้เป็นหลักฐาน)",
};

const char* kBadNumbers = "* เลขประจำตัวผู้เสียภาษีอากรไม่ถูกต้องตามหลักเลขตรวจสอบ กรุณาตรวจสอบก่อนยื่นแบบ";

std::string buddhistYear(int year) {
    return std::to_string(year + 543);
}

}  // namespace

std::filesystem::path yearlyAttachmentTemplate(const app::ServerModule& server) {
    return documents::reportFolder(server) / "Pnd1kAttachment.fr3";
}

std::filesystem::path certificateTemplate(const app::ServerModule& server) {
    return documents::reportFolder(server) / "Certificate50.fr3";
}

documents::DataSet attachmentDataSet(const std::vector<AttachmentLine>& lines) {
    documents::DataSet set;
    set.fields = {"sequence", "taxNumber", "mark",    "title", "first",
                  "surname",  "address",   "income",  "tax",   "condition"};
    for (const AttachmentLine& line : lines)
        set.rows.push_back({int64_t{line.sequence}, documents::groupedTaxNumber(line.taxNumber),
                            std::string(line.taxNumberValid ? "" : "*"), line.parts.title,
                            line.parts.first, line.parts.surname, line.address,
                            line.figures.income, line.figures.tax, std::string("1")});
    return set;
}

documents::DataSet certificateDataSet(const AttachmentLine& line, int64_t number,
                                      const CertificateHeading& heading) {
    documents::DataSet set;
    set.fields = {"copy",          "book",          "number",         "payerName",
                  "payerTaxNumber", "payerAddress",  "payeeName",      "payeeTaxNumber",
                  "payeeAddress",  "sequence",      "taxYear",        "income",
                  "tax",           "pensionFund",   "providentFund",  "socialSecurity",
                  "issuedDay",     "issuedMonth",   "issuedYear"};
    const Contributions& paid = line.figures.contributions;
    for (const char* copy : kCopies)
        set.rows.push_back({std::string(copy),
                            buddhistYear(heading.year),
                            number,
                            heading.payer.name,
                            documents::groupedTaxNumber(heading.payer.taxNumber),
                            heading.payer.address,
                            line.name,
                            documents::groupedTaxNumber(line.taxNumber),
                            line.address,
                            int64_t{line.sequence},
                            buddhistYear(heading.year),
                            line.figures.income,
                            line.figures.tax,
                            paid.pensionFund,
                            paid.providentFund,
                            paid.socialSecurity,
                            std::to_string(heading.issued.day),
                            calendar::monthNameOnForms(heading.issued.month),
                            buddhistYear(heading.issued.year)});
    return set;
}

std::function<std::optional<std::string>(const std::string&)> yearlyVariables(
    int year, const std::vector<AttachmentLine>& lines,
    std::function<std::optional<std::string>(const std::string&)> payment) {
    bool marked = false;
    for (const AttachmentLine& line : lines) marked = marked || !line.taxNumberValid;
    return [taxYear = buddhistYear(year), note = std::string(marked ? kBadNumbers : ""),
            payment = std::move(payment)](const std::string& name) -> std::optional<std::string> {
        if (name == "TaxYear") return taxYear;
        if (name == "BadNumbers") return note;
        return payment(name);
    };
}

}  // namespace tax
