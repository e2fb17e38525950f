#include "tax/month_tax.h"

#include <algorithm>
#include <cstdio>
#include <map>

#include "documents/withholding_list.h"
#include "tax/tax_tables.h"
#include "tax/year_figures.h"
#include "tax/yearly_attachment.h"
#include "workspace/catalogue_marks.h"

namespace tax {
namespace {

std::string monthKey(int year, int month) {
    char key[16];
    std::snprintf(key, sizeof key, "%04d%02d", year, month);
    return key;
}

std::map<std::string, EmployeeFigures> byCode(std::vector<EmployeeFigures> figures) {
    std::map<std::string, EmployeeFigures> out;
    for (auto& each : figures) out.emplace(each.code, std::move(each));
    return out;
}

db::Money funds(const EmployeeFigures& figures) {
    return figures.contributions.pensionFund + figures.contributions.providentFund;
}

}  // namespace

std::string taxEntriesStatement(bool oneEmployee) {
    return std::string(
               "SELECT P.id, P.code, P.money, P.rowver FROM payment P JOIN employees E ON "
               "P.code = E.code WHERE P.montid = :montid AND P.lcode = '") +
           documents::kWithholdingItem + "' AND E.groupdata = :groupdata" +
           (oneEmployee ? " AND P.code = :code" : "") + " ORDER BY P.code, P.id";
}

MonthTaxList monthTaxList(db::Connection& connection, const std::string& group,
                          const app::MonthKey& month, const std::optional<std::string>& code) {
    MonthTaxList list;
    const auto parameters = taxParameters(connection, month.year());
    list.parameters = parameters.has_value();
    const auto marks = workspace::catalogueMarks(connection);
    const MonthRange thisMonth{month.text(), month.text()};
    auto current = byCode(employeeFigures(connection, group, thisMonth, marks, code));
    std::map<std::string, EmployeeFigures> before;
    if (month.month() > 1)
        before = byCode(employeeFigures(
            connection, group,
            {monthKey(month.year(), 1), monthKey(month.year(), month.month() - 1)}, marks, code));
    std::map<std::string, std::vector<TaxEntry>> entries;
    db::Params params{{"montid", month.text()}, {"groupdata", group}};
    if (code) params.emplace_back("code", *code);
    connection.forEach(taxEntriesStatement(code.has_value()), params, [&](const db::Row& row) {
        entries[row.text("code")].push_back({row.integer("id"), row.integer("rowver"),
                                             row.moneyOrNull("money").value_or(db::Money{})});
    });
    std::map<std::string, TaxProfile> profiles;
    for (auto& stored : groupProfiles(connection, group, month.year()))
        profiles.emplace(stored.code, std::move(stored.profile));
    const auto people = particulars(connection, group);

    for (const auto& [employee, figures] : current) {
        if (!figures.paid && !entries.contains(employee)) continue;
        MonthTaxLine& line = list.lines.emplace_back();
        line.code = employee;
        if (const auto person = people.find(employee); person != people.end())
            line.name = person->second.name;
        if (const auto earlier = before.find(employee); earlier != before.end()) {
            const EmployeeFigures& e = earlier->second;
            line.before = {e.income, e.tax, funds(e), e.contributions.socialSecurity};
        }
        line.month = {month.month(), figures.income, funds(figures),
                      figures.contributions.socialSecurity};
        if (const auto found = entries.find(employee); found != entries.end()) {
            line.entries = found->second;
            for (const TaxEntry& entry : line.entries) line.entered += entry.money;
        }
        const auto profile = profiles.find(employee);
        line.declared = profile != profiles.end();
        if (parameters)
            line.computed = monthTax(*parameters, line.declared ? profile->second : TaxProfile{},
                                     line.before, line.month);
    }
    std::stable_sort(list.lines.begin(), list.lines.end(), [](const auto& a, const auto& b) {
        return (a.difference() != db::Money{}) > (b.difference() != db::Money{});
    });
    return list;
}

}  // namespace tax
