#include "review/month_totals.h"

#include <stdexcept>

#include "app/item_kind.h"
#include "db/text.h"
#include "review/month_review.h"

namespace review {
namespace {

constexpr int kMonths = 12;

db::Money sumOf(const db::Row& row, size_t column) {
    return row.moneyOrNull(column).value_or(db::Money{});
}

}  // namespace

std::string monthTotalsStatement() {
    const std::string income = app::kindCondition(app::PaymentKind::Income, "P.lcode");
    const std::string deduction = app::kindCondition(app::PaymentKind::Deduction, "P.lcode");
    return "SELECT P.montid AS montid, "
           "SUM(CASE WHEN " +
           income + " THEN P.money END) AS income, SUM(CASE WHEN " + deduction +
           " THEN P.money END) AS deductions, "
           "SUM(CASE WHEN P.lcode = :lcode THEN P.money END) AS item "
           "FROM payment P JOIN employees E ON P.code = E.code "
           "WHERE P.montid >= :first AND P.montid <= :last AND E.groupdata = :groupdata "
           "GROUP BY P.montid ORDER BY P.montid";
}

std::vector<MonthTotal> monthTotals(db::Connection& connection, const std::string& group,
                                    const app::MonthKey& last, const std::string& lcode) {
    std::vector<MonthTotal> months;
    for (int back = kMonths - 1; back >= 0; --back) {
        MonthTotal& month = months.emplace_back();
        month.montid = shiftedMonth(last, -back);
        if (!lcode.empty()) month.item = db::Money{};
    }
    connection.forEach(monthTotalsStatement(),
                       {{"groupdata", group},
                        {"first", months.front().montid},
                        {"last", months.back().montid},
                        {"lcode", lcode}},
                       [&](const db::Row& row) {
                           const std::string montid(db::trimmed(row.text(0)));
                           for (MonthTotal& month : months) {
                               if (month.montid != montid) continue;
                               month.income = sumOf(row, 1);
                               month.deductions = sumOf(row, 2);
                               if (month.item) month.item = sumOf(row, 3);
                           }
                       });
    for (MonthTotal& month : months) {
        const auto net = month.income.minus(month.deductions);
        if (!net) throw std::overflow_error("The month's net runs beyond the amount range");
        month.net = *net;
    }
    return months;
}

}  // namespace review
