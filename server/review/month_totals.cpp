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

// Whether the group has closed a month of the stretch: most stretches have none, and their
// months are all summed over the register as it is, without the closed months' half.
bool closesIn(db::Connection& connection, const std::string& group, const std::string& first,
              const std::string& last) {
    const auto count = connection.query(
        "SELECT COUNT(*) AS n FROM closedmonth WHERE groupdata = :groupdata AND montid >= :first "
        "AND montid <= :last",
        {{"groupdata", group}, {"first", first}, {"last", last}});
    return count.rows.at(0).integer(0) > 0;
}

}  // namespace

std::string monthTotalsStatement(bool closedMonths) {
    const std::string income = app::kindCondition(app::PaymentKind::Income, "P.lcode");
    const std::string deduction = app::kindCondition(app::PaymentKind::Deduction, "P.lcode");
    const std::string sums =
        "SELECT P.montid AS montid, "
        "SUM(CASE WHEN " +
        income + " THEN P.money END) AS income, SUM(CASE WHEN " + deduction +
        " THEN P.money END) AS deductions, "
        "SUM(CASE WHEN P.lcode = :lcode THEN P.money END) AS item ";
    const std::string months =
        "P.montid >= :first AND P.montid <= :last AND E.groupdata = :groupdata";
    if (!closedMonths)
        return sums + "FROM payment P JOIN employees E ON P.code = E.code WHERE " + months +
               " GROUP BY P.montid ORDER BY P.montid";
    // Each month is in one half only: open months over the register, closed ones over theirs.
    return sums + "FROM payment P JOIN employees E ON P.code = E.code WHERE " + months +
           " AND P.montid NOT IN (SELECT C.montid FROM closedmonth C WHERE C.groupdata = "
           ":groupdata) GROUP BY P.montid UNION ALL " +
           sums +
           "FROM payment P JOIN closedemployees E ON P.code = E.code AND E.montid = P.montid "
           "WHERE " +
           months + " GROUP BY P.montid ORDER BY montid";
}

std::vector<MonthTotal> monthTotals(db::Connection& connection, const std::string& group,
                                    const app::MonthKey& last, const std::string& lcode,
                                    bool closedMonths) {
    std::vector<MonthTotal> months;
    for (int back = kMonths - 1; back >= 0; --back) {
        MonthTotal& month = months.emplace_back();
        month.montid = shiftedMonth(last, -back);
        if (!lcode.empty()) month.item = db::Money{};
    }
    const bool closed =
        closedMonths && closesIn(connection, group, months.front().montid, months.back().montid);
    connection.forEach(monthTotalsStatement(closed),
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
