#include "tax/yearly_documents.h"

#include "app/calendar.h"
#include "documents/document_run.h"

namespace tax {
namespace {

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
    set.fields = {"sequence", "taxNumber", "mark",   "title", "first",
                  "surname",  "address",   "income", "tax",   "condition"};
    for (const AttachmentLine& line : lines)
        set.rows.push_back({int64_t{line.sequence}, documents::groupedTaxNumber(line.taxNumber),
                            std::string(line.taxNumberValid ? "" : "*"), line.parts.title,
                            line.parts.first, line.parts.surname, line.address, line.figures.income,
                            line.figures.tax, std::string("1")});
    return set;
}

documents::DataSet certificateDataSet(const AttachmentLine& line, int64_t number) {
    documents::DataSet set;
    set.fields = {"number", "payeeName", "payeeTaxNumber", "payeeAddress",  "sequence",
                  "income", "tax",       "pensionFund",    "providentFund", "socialSecurity"};
    const Contributions& paid = line.figures.contributions;
    set.rows.push_back({number, line.name, documents::groupedTaxNumber(line.taxNumber),
                        line.address, int64_t{line.sequence}, line.figures.income, line.figures.tax,
                        paid.pensionFund, paid.providentFund, paid.socialSecurity});
    return set;
}

Variables yearlyVariables(int year, const std::vector<AttachmentLine>& lines, Variables payment) {
    bool marked = false;
    for (const AttachmentLine& line : lines) marked = marked || !line.taxNumberValid;
    return [taxYear = buddhistYear(year), note = std::string(marked ? kBadNumbers : ""),
            payment = std::move(payment)](const std::string& name) -> std::optional<std::string> {
        if (name == "TaxYear") return taxYear;
        if (name == "BadNumbers") return note;
        return payment(name);
    };
}

Variables certificateVariables(const CertificateHeading& heading, Variables yearly) {
    return [address = heading.payer.address, day = std::to_string(heading.issued.day),
            month = calendar::monthNameOnForms(heading.issued.month),
            year = buddhistYear(heading.issued.year),
            yearly = std::move(yearly)](const std::string& name) -> std::optional<std::string> {
        if (name == "Address") return address;
        if (name == "IssuedDay") return day;
        if (name == "IssuedMonth") return month;
        if (name == "IssuedYear") return year;
        return yearly(name);
    };
}

}  // namespace tax
