#pragma once
// The tax year's documents drawn by the report engine from templates of our own: the attachment
// ใบแนบ ภ.ง.ด.1ก (files/report/Pnd1kAttachment.fr3) and the withholding certificates
// หนังสือรับรองการหักภาษี ณ ที่จ่าย ตามมาตรา 50 ทวิ (files/report/Certificate50.fr3). Their data
// sets are made of the lines the tab lists, so that paper and screen never differ.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/server_module.h"
#include "db/value.h"
#include "documents/payment_documents.h"
#include "documents/report/report.h"
#include "tax/yearly_attachment.h"

namespace tax {

std::filesystem::path yearlyAttachmentTemplate(const app::ServerModule& server);
std::filesystem::path certificateTemplate(const app::ServerModule& server);

// "YearlyAttachment": sequence, taxNumber (grouped), mark ("*" where the number fails its check),
// title, first, surname, address, income, tax, condition.
documents::DataSet attachmentDataSet(const std::vector<AttachmentLine>& lines);

// What a certificate prints beside the employee's line.
struct CertificateHeading {
    documents::Organisation payer;
    int year = 0;         // Gregorian
    db::DateTime issued;  // the date the certificate is given
};

// "Certificate": the employee's row (number, payeeName, payeeTaxNumber (grouped), payeeAddress,
// sequence, income, tax, pensionFund, providentFund, socialSecurity); the template prints it
// twice, on its page of each copy. The number is the employee's of the year.
documents::DataSet certificateDataSet(const AttachmentLine& line, int64_t number);

using Variables = std::function<std::optional<std::string>(const std::string&)>;

// The names the yearly templates ask for beyond the payment documents': TaxYear (Buddhist era)
// and BadNumbers (the note under a sheet with a marked number, empty without one).
Variables yearlyVariables(int year, const std::vector<AttachmentLine>& lines, Variables payment);

// The certificates' names beyond those: the payer's Address, and the day they are given as
// IssuedDay, IssuedMonth (its Thai name) and IssuedYear (Buddhist era). What is the same on
// every certificate of a print comes as a name, so that the engine draws it once for them all.
Variables certificateVariables(const CertificateHeading& heading, Variables yearly);

}  // namespace tax
