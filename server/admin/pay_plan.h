#pragma once
// What a demo employee earns and owes each month. Most items stand from month to month, as in
// a real ledger; a few (electricity, cremation fund, school fees) change by month.
#include <string_view>
#include <vector>

#include "admin/months.h"
#include "admin/people.h"
#include "admin/random.h"
#include "db/money.h"

namespace admin {

struct Entry {
    std::string_view code;  // lcode
    db::Money amount;
};

struct PayPlan {
    std::vector<Entry> standing;  // salary, allowances, tax, funds, loans
    bool cremationFund = false;   // 202, an amount that all members pay alike
    bool housing = false;         // 203, the electricity of a staff house
    bool schoolFees = false;      // 107, paid in May, June and November
};

PayPlan makePlan(const Person& person, Random& random);
std::vector<Entry> monthEntries(const PayPlan& plan, YearMonth month, Random& random);

// Withholding tax for a month's salary: the yearly progressive tax on twelve salaries, after
// the standard expense and personal allowances, spread evenly over the months.
db::Money monthlyTax(db::Money salary);

}  // namespace admin
