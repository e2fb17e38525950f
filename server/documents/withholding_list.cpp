#include "documents/withholding_list.h"

#include <algorithm>
#include <array>
#include <map>

#include "app/thai_id.h"
#include "db/text.h"
#include "documents/monthly_pivot.h"

namespace documents {
namespace {

// The titles a register writes in front of names, longer ones before those they begin with.
constexpr std::array<std::string_view, 16> kTitles{
    "ว่าที่ร้อยตรีหญิง", "ว่าที่ร้อยตรี", "ว่าที่ ร.ต.หญิง", "ว่าที่ ร.ต.", "นางสาว", "น.ส.", "นาง",  "นาย",
    "ด.ช.",        "ด.ญ.",     "เด็กชาย",      "เด็กหญิง",   "ดร.",    "Mrs.", "Miss", "Mr.",
};

// Each employee's tax number as kept: taxid, else the identity card's.
std::map<std::string, std::string> taxNumbers(db::Connection& connection, const std::string& group,
                                              const app::MonthKey& montid,
                                              const std::string& employees) {
    std::map<std::string, std::string> numbers;
    connection.forEach(
        taxNumbersStatement(employees), {{"groupdata", group}, {"montid", montid.text()}},
        [&](const db::Row& row) {
            const std::string taxid(db::trimmed(row.textOrNull("taxid").value_or("")));
            numbers[row.text("code")] =
                taxid.empty() ? std::string(db::trimmed(row.textOrNull("idcard").value_or("")))
                              : taxid;
        });
    return numbers;
}

}  // namespace

std::string taxNumbersStatement(const std::string& employees) {
    return "SELECT E.code, E.taxid, E.idcard FROM " + employees +
           " E WHERE E.groupdata = :groupdata AND E.code IS NOT NULL";
}

PersonName splitName(std::string_view name) {
    PersonName out;
    name = db::trimmed(name);
    for (std::string_view title : kTitles) {
        if (name.starts_with(title)) {
            out.title = title;
            name = db::trimmed(name.substr(title.size()));
            break;
        }
    }
    const size_t blank = name.find(' ');
    out.first = name.substr(0, blank);
    if (blank != std::string_view::npos) out.surname = db::trimmed(name.substr(blank + 1));
    return out;
}

std::vector<WithholdingRow> withholdingRows(db::Connection& connection, const std::string& group,
                                            const app::MonthKey& montid,
                                            const std::string& employees) {
    const auto numbers = taxNumbers(connection, group, montid, employees);
    std::vector<WithholdingRow> rows;
    forEachPivotRow(
        connection, group, montid,
        [&](const db::Row& row) {
            const auto tax = row.moneyOrNull(kWithholdingItem);
            if (!tax) return;
            WithholdingRow& out = rows.emplace_back();
            out.code = row.text("code");
            const auto number = numbers.find(out.code);
            out.taxNumber = number == numbers.end() ? "" : number->second;
            out.taxNumberValid = app::validThaiId(out.taxNumber);
            out.name = splitName(row.textOrNull("name").value_or(""));
            out.income = row.moneyOrNull("totalincome").value_or(db::Money{});
            out.tax = *tax;
        },
        employees);
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return !a.taxNumberValid && b.taxNumberValid;
    });
    for (size_t i = 0; i < rows.size(); ++i) rows[i].sequence = static_cast<int>(i + 1);
    return rows;
}

}  // namespace documents
