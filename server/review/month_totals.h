#pragma once
// The group's monthly totals over the twelve months that end with a given month, for the
// review's chart: income, deductions, net and one chosen item.
#include <optional>
#include <string>
#include <vector>

#include "app/month_key.h"
#include "db/connection.h"
#include "db/money.h"

namespace review {

struct MonthTotal {
    std::string montid;  // "yyyymm", Gregorian
    db::Money income, deductions, net;
    std::optional<db::Money> item;  // nothing when no item was chosen
};

// The statement, with :groupdata, :first, :last (month keys) and :lcode: per month with payment
// rows, the sums of income, deductions and the item. Ordered by month. The same text on every
// engine. With `closedMonths`, a month the group has closed is summed over its register as it
// stood at the close (workspace/closed_months.h), every other over the register as it is.
std::string monthTotalsStatement(bool closedMonths = false);

// Twelve months in order, the last the given one; a month without rows counts zero.
std::vector<MonthTotal> monthTotals(db::Connection& connection, const std::string& group,
                                    const app::MonthKey& last, const std::string& lcode,
                                    bool closedMonths = false);

}  // namespace review
