#include "tax/year_figures.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "db/text.h"
#include "documents/withholding_list.h"

namespace tax {
namespace {

void add(db::Money& total, db::Money amount) {
    const auto sum = total.plus(amount);
    if (!sum) throw std::overflow_error("The year's total runs beyond the amount range");
    total = *sum;
}

}  // namespace

MonthRange MonthRange::wholeYear(int year) {
    char first[16], last[16];
    std::snprintf(first, sizeof first, "%04d01", year);
    std::snprintf(last, sizeof last, "%04d12", year);
    return {first, last};
}

// Summed per employee and item, the marks applied here: the catalogue is a few dozen rows, and a
// join and a condition per payment row would cost the engine more than the grouping itself.
std::string figuresStatement(bool oneEmployee) {
    return std::string(
               "SELECT P.code AS code, P.lcode AS lcode, SUM(P.money) AS money "
               "FROM payment P JOIN employees E ON P.code = E.code "
               "WHERE P.montid >= :first AND P.montid <= :last AND E.groupdata = :groupdata") +
           (oneEmployee ? " AND P.code = :code" : "") + " GROUP BY P.code, P.lcode ORDER BY P.code";
}

std::vector<EmployeeFigures> employeeFigures(db::Connection& connection, const std::string& group,
                                             const MonthRange& months,
                                             const std::map<std::string, app::TaxMark>& marks,
                                             const std::optional<std::string>& code) {
    std::vector<EmployeeFigures> figures;
    db::Params params{{"first", months.first}, {"last", months.last}, {"groupdata", group}};
    if (code) params.emplace_back("code", *code);
    connection.forEach(figuresStatement(code.has_value()), params, [&](const db::Row& row) {
        const std::string code = row.text(0);
        if (figures.empty() || figures.back().code != code) {
            figures.emplace_back();
            figures.back().code = code;
        }
        EmployeeFigures& employee = figures.back();
        const std::string lcode(db::trimmed(row.textOrNull(1).value_or("")));
        const auto amount = row.moneyOrNull(2);
        const auto found = marks.find(lcode);
        const app::TaxMark mark =
            found != marks.end() ? found->second : app::effectiveTaxMark(lcode, std::nullopt);
        if (lcode == documents::kWithholdingItem) {
            employee.paid = true;
            if (amount) add(employee.tax, *amount);
            return;
        }
        if (!amount) return;
        switch (mark) {
            case app::TaxMark::Income:
                employee.paid = true;
                add(employee.income, *amount);
                break;
            case app::TaxMark::PensionFund:
                add(employee.contributions.pensionFund, *amount);
                break;
            case app::TaxMark::ProvidentFund:
                add(employee.contributions.providentFund, *amount);
                break;
            case app::TaxMark::SocialSecurity:
                add(employee.contributions.socialSecurity, *amount);
                break;
            case app::TaxMark::None:
                break;
        }
    });
    // The engines may order codes by their own collations; the forms number in one order.
    std::stable_sort(figures.begin(), figures.end(),
                     [](const auto& a, const auto& b) { return a.code < b.code; });
    return figures;
}

}  // namespace tax
