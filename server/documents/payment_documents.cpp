#include "documents/payment_documents.h"

#include <algorithm>

#include "app/calendar.h"
#include "app/thai_id.h"
#include "common/settings_file.h"
#include "documents/document_run.h"
#include "session/connect.h"
#include "session/lookup_lists.h"

namespace documents {

std::filesystem::path transferTemplate(const app::ServerModule& server) {
    return reportFolder(server) / "TransferList.fr3";
}

std::filesystem::path withholdingTemplate(const app::ServerModule& server) {
    return reportFolder(server) / "Pnd1Attachment.fr3";
}

Organisation organisation(const app::ServerModule& server) {
    const auto path = session::settingsFilePath(server);
    if (!std::filesystem::is_regular_file(path)) return {};
    const common::SettingsFile file(path);
    auto read = [&](const char* key) { return file.get("ORGANISATION", key).value_or(""); };
    return {read("NAME"), read("TAX_ID"),      read("BRANCH"),      read("ADDRESS"),
            read("BANK"), read("BANK_BRANCH"), read("BANK_ACCOUNT")};
}

std::string groupedTaxNumber(std::string_view number) {
    const bool digits =
        number.size() == 13 &&
        std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) return std::string(number);
    std::string grouped;
    for (size_t i = 0; i < number.size(); ++i) {
        if (i == 1 || i == 5 || i == 10 || i == 12) grouped += ' ';
        grouped += number[i];
    }
    return grouped;
}

DataSet transferDataSet(const std::vector<const TransferRow*>& rows) {
    DataSet set;
    set.fields = {"sequence", "code", "name", "account", "amount"};
    int64_t sequence = 0;
    for (const TransferRow* row : rows)
        set.rows.push_back(
            {++sequence, row->code, row->name, groupedAccount(row->account), row->net});
    return set;
}

DataSet withholdingDataSet(const std::vector<WithholdingRow>& rows, const db::DateTime& paid) {
    DataSet set;
    set.fields = {"sequence", "taxNumber", "title", "first",     "surname",
                  "paid",     "income",    "tax",   "condition", "note"};
    for (const WithholdingRow& row : rows)
        set.rows.push_back({int64_t{row.sequence}, groupedTaxNumber(row.taxNumber), row.name.title,
                            row.name.first, row.name.surname, paid, row.income, row.tax,
                            std::string("1"),
                            std::string(row.taxNumberValid ? "" : kBadTaxNumber)});
    return set;
}

DocumentHeading documentHeading(web::Call& call, size_t count) {
    DocumentHeading heading{organisation(call.server), {}, count};
    const std::string& group = call.session.fields.GroupData;
    for (const auto& item : session::dataGroups(call.session.database()))
        if (item.code == group) heading.groupName = item.name;
    if (heading.groupName.empty()) heading.groupName = group;
    return heading;
}

std::function<std::optional<std::string>(const std::string&)> paymentVariables(
    const app::MonthKey& month, const std::string& userName, DocumentHeading heading) {
    return [common = documentVariables(month.text(), userName), number = month.month(),
            heading = std::move(heading)](const std::string& name) -> std::optional<std::string> {
        if (name == "Organisation") return heading.organisation.name;
        if (name == "TaxNumber")
            return groupedTaxNumber(app::idDigits(heading.organisation.taxNumber));
        if (name == "Branch") return heading.organisation.branch;
        if (name == "Bank") return heading.organisation.bank;
        if (name == "BankBranch") return heading.organisation.bankBranch;
        if (name == "PayingAccount")
            return groupedAccount(accountDigits(heading.organisation.bankAccount));
        if (name == "GroupName") return heading.groupName;
        if (name == "Count") return std::to_string(heading.count);
        // These forms are ours: the month spelt as the Royal Institute writes it.
        if (name == "DateSalary") return calendar::monthNameOnForms(number);
        return common(name);
    };
}

Organisation runPaymentDocument(web::Call& call, const std::filesystem::path& templateFile,
                                const app::MonthKey& month, const std::string& setName,
                                DataSet rows) {
    DocumentHeading heading = documentHeading(call, rows.rows.size());
    const Organisation named = heading.organisation;
    ReportData data;
    data.dataSets[setName] = std::move(rows);
    data.variable = paymentVariables(month, call.session.fields.UserName, std::move(heading));
    data.runTime = call.server.now();
    runDocument(call, templateFile,
                [&](PdfWriter& writer, const Template& report) { writer.add(report, data); });
    return named;
}

}  // namespace documents
