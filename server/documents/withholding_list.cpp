#include "documents/withholding_list.h"

#include <algorithm>
#include <array>
#include <map>

#include "app/thai_id.h"
#include "db/text.h"
#include "documents/monthly_pivot.h"
#include "workspace/catalogue_marks.h"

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

// What each employee's income items of the month differ from their 40(1) income: the pivot's
// income total takes every item of the income half, and an item the catalogue marks otherwise
// than its kind (an income item that is not assessable) is taken out or added here. Most
// catalogues mark none so, and the month's rows are not read again.
std::map<std::string, db::Money> remarkedIncome(db::Connection& connection,
                                                const std::string& group,
                                                const app::MonthKey& montid,
                                                const std::string& employees) {
    db::Params params{{"montid", montid.text()}, {"groupdata", group}};
    std::map<std::string, bool> assessable;  // remarked items: whether they are 40(1) income
    std::string list;
    for (const auto& [lcode, mark] : workspace::catalogueMarks(connection)) {
        const bool income = mark == app::TaxMark::Income;
        if (income == (app::effectiveTaxMark(lcode, std::nullopt) == app::TaxMark::Income))
            continue;
        assessable[lcode] = income;
        const std::string name = "item" + std::to_string(assessable.size());
        list += (list.empty() ? ":" : ", :") + name;
        params.emplace_back(name, lcode);
    }
    std::map<std::string, db::Money> change;
    if (assessable.empty()) return change;
    const std::string sql =
        "SELECT P.code AS code, P.lcode AS lcode, SUM(P.money) AS money FROM payment P JOIN " +
        employees + " E ON P.code = E.code WHERE P.montid = :montid AND E.groupdata = :groupdata " +
        "AND P.lcode IN (" + list + ") GROUP BY P.code, P.lcode";
    connection.forEach(sql, params, [&](const db::Row& row) {
        const auto item = assessable.find(std::string(db::trimmed(row.text("lcode"))));
        if (item == assessable.end()) return;
        const db::Money money = row.moneyOrNull("money").value_or(db::Money{});
        change[row.text("code")] += item->second ? money : db::Money{} - money;
    });
    return change;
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
    const auto remarked = remarkedIncome(connection, group, montid, employees);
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
            if (const auto change = remarked.find(out.code); change != remarked.end())
                out.income += change->second;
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
