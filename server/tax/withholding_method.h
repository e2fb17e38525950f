#pragma once
// The month's withholding on salaries and the year's settlement, as a payroll office works them
// out under the Revenue Department's method (ท.ป. 4/2528): the year's income expected from what
// was paid and this month's pay for the payments left, the year's tax on it, and what is left of
// that tax spread over the payments left. Pure arithmetic on exact amounts: every figure of the
// law comes in TaxParameters, read from the dated tables, none is written here.
#include <optional>
#include <vector>

#include "db/money.h"

namespace tax {

// Net income from `from` upwards is taxed at `percent` (5 is 5%), until the next band's `from`.
struct RateBand {
    db::Money from;
    db::Money percent;
};

// A tax year's figures. Percentages are amounts (50 is 50%); counts and years are whole numbers.
struct TaxParameters {
    std::vector<RateBand> bands;  // ascending, the first from 0
    db::Money expensePercent, expenseCap;
    db::Money personal, spouse;
    db::Money child;
    int childrenCounted = 0;  // children under the old rule, at most
    db::Money laterChild;     // a second or later child born in laterChildFrom or after
    int laterChildFrom = 0;
    db::Money parent;
    int parentsCounted = 0;
    db::Money fundPercent, fundCap;  // of the year's income; the cap with other retirement savings
    db::Money lifeCap, healthCap, insuranceCap;  // the last for the two together
    db::Money homeLoanCap;
};

// What the employee declared for the year (ล.ย.01).
struct TaxProfile {
    bool spouse = false;  // a spouse without income
    std::vector<int> childBirthYears;
    int parents = 0;  // aged 60 or more with small income
    db::Money lifeInsurance, healthInsurance, homeLoanInterest;
    // The month of the year's last payment, where the employment ends during the year.
    std::optional<int> lastMonth;
};

// What the ledger holds of the year before the month: 40(1) income paid, tax withheld, and the
// contributions to the funds (pension and provident together) and to social security.
struct YearSoFar {
    db::Money income, tax, funds, socialSecurity;
};

// The month's own figures: 1 (January) to 12.
struct MonthPay {
    int month = 1;
    db::Money income, funds, socialSecurity;
};

struct MonthTax {
    int paymentsLeft = 0;  // this month's included
    db::Money expectedIncome, expense, allowances, netIncome, expectedTax;
    db::Money tax;         // this month's; never below zero, but for the settlement
    bool settles = false;  // the year's last payment: `tax` is the year's tax less all withheld
};

// The tax of a year's net income by the bands, exact to the ten-thousandth.
db::Money taxOnNetIncome(const std::vector<RateBand>& bands, db::Money net);

// The allowances (ค่าลดหย่อน) of a year of `income` with these contributions.
db::Money allowances(const TaxParameters& parameters, const TaxProfile& profile, db::Money income,
                     db::Money funds, db::Money socialSecurity);

// The month's tax of an employee. The payments left end in December, or in the profile's last
// month when the employment ends earlier; a month after that last one settles as the last.
MonthTax monthTax(const TaxParameters& parameters, const TaxProfile& profile,
                  const YearSoFar& before, const MonthPay& month);

// An amount to the satang, half away from zero.
db::Money toSatang(db::Money amount);

}  // namespace tax
