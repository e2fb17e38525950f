#pragma once
// The month's payment documents drawn by the report engine: the transfer list for signing and
// the withholding-tax attachment laid out as the form. Their templates are our own
// (files/report/TransferList.fr3, Pnd1Attachment.fr3); their data sets are made here of the
// rows the two tabs list, so that paper and screen never differ.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/month_key.h"
#include "app/server_module.h"
#include "documents/report/report.h"
#include "documents/transfer_list.h"
#include "documents/withholding_list.h"
#include "web/call.h"

namespace documents {

namespace texts {
inline constexpr const char* kBadOrganisationNumber =
    "เลขประจำตัวผู้เสียภาษีอากรของหน่วยงาน (TAX_ID ในส่วน ORGANISATION ของไฟล์ตั้งค่า) "
    "ไม่ถูกต้องตามหลักเลขตรวจสอบ";
}  // namespace texts

std::filesystem::path transferTemplate(const app::ServerModule& server);
std::filesystem::path withholdingTemplate(const app::ServerModule& server);

// The organisation as its documents name it, from section ORGANISATION of the settings file
// (NAME, TAX_ID, BRANCH, ADDRESS; the bank that pays the salaries: BANK, BANK_BRANCH,
// BANK_ACCOUNT); empty where the file has no such key.
struct Organisation {
    std::string name, taxNumber, branch, address;
    std::string bank, bankBranch, bankAccount;
};
Organisation organisation(const app::ServerModule& server);

// "1234567890123" -> "1 2345 67890 12 3", as the form groups the digits; anything that is not
// thirteen digits stays as it is.
std::string groupedTaxNumber(std::string_view number);

// "Transfer": sequence, code, name, account (grouped), amount.
DataSet transferDataSet(const std::vector<const TransferRow*>& rows);
// "Attachment": sequence, taxNumber (grouped), title, first, surname, paid, income, tax,
// condition, note (what the tab's list says of a number that fails its check, else empty).
DataSet withholdingDataSet(const std::vector<WithholdingRow>& rows, const db::DateTime& paid);

// The names both templates ask for: Organisation, TaxNumber (grouped), Branch, Bank,
// BankBranch, PayingAccount (grouped), GroupName, Count, with DateSalary, YearSalary and UserName
// of every document.
struct DocumentHeading {
    Organisation organisation;
    std::string groupName;
    size_t count = 0;
};
// The session's organisation and group, over `count` rows.
DocumentHeading documentHeading(web::Call& call, size_t count);
std::function<std::optional<std::string>(const std::string&)> paymentVariables(
    const app::MonthKey& month, const std::string& userName, DocumentHeading heading);

// Draws one of the two documents over its data set (`rows`, named `setName`), headed for the
// session's organisation and group, and answers {"url"} as every document run does. Gives the
// organisation it named.
Organisation runPaymentDocument(web::Call& call, const std::filesystem::path& templateFile,
                                const app::MonthKey& month, const std::string& setName,
                                DataSet rows);

}  // namespace documents
