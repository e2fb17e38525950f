#include "tax/yearly_attachment.h"

#include <unordered_map>

#include "app/thai_id.h"
#include "db/text.h"
#include "tax/certificate_numbers.h"
#include "workspace/catalogue_marks.h"

namespace tax {
std::unordered_map<std::string, Particulars> particulars(db::Connection& connection,
                                                         const std::string& group) {
    std::unordered_map<std::string, Particulars> found;
    connection.forEach(particularsStatement(), {{"groupdata", group}}, [&](const db::Row& row) {
        auto text = [&](const char* column) {
            return std::string(db::trimmed(row.textOrNull(column).value_or("")));
        };
        const std::string taxid = text("taxid");
        found[row.text("code")] = {text("name"), taxid.empty() ? text("idcard") : taxid,
                                   text("address")};
    });
    return found;
}

std::string particularsStatement() {
    return "SELECT code, name, taxid, idcard, address FROM employees "
           "WHERE groupdata = :groupdata AND code IS NOT NULL";
}

std::vector<AttachmentLine> yearlyAttachment(db::Connection& connection, const std::string& group,
                                             int year) {
    const auto people = particulars(connection, group);
    const auto numbers = certificateNumbers(connection, year);
    std::vector<AttachmentLine> lines;
    for (EmployeeFigures& figures : employeeFigures(connection, group, MonthRange::wholeYear(year),
                                                    workspace::catalogueMarks(connection))) {
        if (!figures.paid) continue;
        AttachmentLine& line = lines.emplace_back();
        line.sequence = static_cast<int>(lines.size());
        line.code = figures.code;
        if (const auto person = people.find(line.code); person != people.end()) {
            line.name = person->second.name;
            line.taxNumber = person->second.taxNumber;
            line.address = person->second.address;
        }
        line.taxNumberValid = app::validThaiId(line.taxNumber);
        line.parts = documents::splitName(line.name);
        if (const auto number = numbers.find(line.code); number != numbers.end())
            line.certificate = number->second;
        line.figures = std::move(figures);
    }
    return lines;
}

}  // namespace tax
