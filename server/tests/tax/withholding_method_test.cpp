// The month's withholding and the year's settlement as pure arithmetic: the worked examples of
// the method, the edges of every band, the expense cap, each allowance and its cap, salaries
// that change, an employee who leaves, and a December that settles an over-withholding.
#include "tax/withholding_method.h"

#include <gtest/gtest.h>

namespace {

using db::Money;
using tax::MonthPay;
using tax::TaxParameters;
using tax::TaxProfile;
using tax::YearSoFar;

Money baht(const char* text) {
    return Money::parse(text);
}

// The figures of the tax years from 2017, as the dated tables hold them by default.
TaxParameters parameters() {
    TaxParameters p;
    const struct {
        const char* from;
        const char* percent;
    } bands[] = {{"0", "0"},       {"150000", "5"},   {"300000", "10"},  {"500000", "15"},
                 {"750000", "20"}, {"1000000", "25"}, {"2000000", "30"}, {"5000000", "35"}};
    for (const auto& band : bands) p.bands.push_back({baht(band.from), baht(band.percent)});
    p.expensePercent = baht("50");
    p.expenseCap = baht("100000");
    p.personal = p.spouse = baht("60000");
    p.child = baht("30000");
    p.childrenCounted = 3;
    p.laterChild = baht("60000");
    p.laterChildFrom = 2018;
    p.parent = baht("30000");
    p.parentsCounted = 4;
    p.fundPercent = baht("15");
    p.fundCap = baht("500000");
    p.lifeCap = baht("100000");
    p.healthCap = baht("25000");
    p.insuranceCap = baht("100000");
    p.homeLoanCap = baht("100000");
    return p;
}

// Twelve equal payments, January's tax: nothing paid before.
tax::MonthTax january(const char* salary, const TaxProfile& profile = {}) {
    return tax::monthTax(parameters(), profile, {}, {1, baht(salary), {}, {}});
}

TEST(WithholdingMethod, TheWorkedExamples) {
    const struct {
        const char* salary;
        const char* income;
        const char* net;
        const char* yearTax;
        const char* monthTax;
    } cases[] = {
        {"30000", "360000", "200000", "2500", "208.33"},
        {"116860", "1402320", "1242320", "175580", "14631.67"},
        {"12000", "144000", "12000", "0", "0"},
    };
    for (const auto& c : cases) {
        const auto tax = january(c.salary);
        EXPECT_EQ(tax.expectedIncome.toString(), c.income) << c.salary;
        EXPECT_EQ(tax.netIncome.toString(), c.net) << c.salary;
        EXPECT_EQ(tax.expectedTax.toString(), c.yearTax) << c.salary;
        EXPECT_EQ(tax.tax.toString(), c.monthTax) << c.salary;
        EXPECT_EQ(tax.paymentsLeft, 12);
        EXPECT_FALSE(tax.settles);
    }
}

TEST(WithholdingMethod, EveryBandsEdge) {
    const struct {
        const char* net;
        const char* tax;
    } cases[] = {
        {"0", "0"},
        {"150000", "0"},
        {"150001", "0.05"},
        {"300000", "7500"},
        {"300001", "7500.1"},
        {"500000", "27500"},
        {"750000", "65000"},
        {"1000000", "115000"},
        {"2000000", "365000"},
        {"5000000", "1265000"},
        {"5000001", "1265000.35"},
        {"10000000", "3015000"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(tax::taxOnNetIncome(parameters().bands, baht(c.net)).toString(), c.tax) << c.net;
}

TEST(WithholdingMethod, TheExpenseIsHalfTheIncomeUpToItsCap) {
    // 15,000 a month: half of 180,000 is 90,000; 20,000 a month: half of 240,000 is capped.
    EXPECT_EQ(january("15000").expense.toString(), "90000");
    EXPECT_EQ(january("16666.67").expense.toString(), "100000");
    EXPECT_EQ(january("20000").expense.toString(), "100000");
}

TEST(WithholdingMethod, EachAllowanceAndItsCap) {
    const Money income = baht("1000000");
    auto allowed = [&](const TaxProfile& profile, const char* funds = "0",
                       const char* social = "0") {
        return tax::allowances(parameters(), profile, income, baht(funds), baht(social)).toString();
    };
    TaxProfile p;
    EXPECT_EQ(allowed(p), "60000");
    p.spouse = true;
    EXPECT_EQ(allowed(p), "120000");
    p = {};
    p.childBirthYears = {2010, 2012, 2014, 2016};  // the old rule counts three
    EXPECT_EQ(allowed(p), "150000");
    p.childBirthYears = {2019, 2015, 2021};  // the first 30,000, later ones born from 2018 60,000
    EXPECT_EQ(allowed(p), "210000");
    p.childBirthYears = {2018};  // a first child is a first child
    EXPECT_EQ(allowed(p), "90000");
    p = {};
    p.parents = 2;
    EXPECT_EQ(allowed(p), "120000");
    p.parents = 6;
    EXPECT_EQ(allowed(p), "180000");
    p = {};
    EXPECT_EQ(allowed(p, "36000"), "96000");      // funds as paid
    EXPECT_EQ(allowed(p, "200000"), "210000");    // at most 15% of the income
    EXPECT_EQ(allowed(p, "0", "9000"), "69000");  // social security as paid
    p.lifeInsurance = baht("120000");
    EXPECT_EQ(allowed(p), "160000");
    p.lifeInsurance = baht("90000");
    p.healthInsurance = baht("30000");  // health at most 25,000, the two at most 100,000
    EXPECT_EQ(allowed(p), "160000");
    p.lifeInsurance = baht("50000");
    EXPECT_EQ(allowed(p), "135000");
    p = {};
    p.homeLoanInterest = baht("150000");
    EXPECT_EQ(allowed(p), "160000");
    // A fund's cap of its own in a richer year.
    EXPECT_EQ(tax::allowances(parameters(), {}, baht("5000000"), baht("800000"), {}).toString(),
              "560000");
}

// The year month by month: each month's tax from what was paid and withheld before, the ledger
// following the method's own figures. Gives each month's tax.
std::vector<std::string> aYear(const std::vector<const char*>& salaries, const TaxProfile& profile,
                               std::vector<const char*> withheld = {}) {
    YearSoFar before;
    std::vector<std::string> taxes;
    for (int month = 1; month <= static_cast<int>(salaries.size()); ++month) {
        const auto tax = tax::monthTax(parameters(), profile, before,
                                       {month, baht(salaries[month - 1]), {}, {}});
        taxes.push_back(tax.tax.toString());
        before.income += baht(salaries[month - 1]);
        before.tax += withheld.empty() ? tax.tax : baht(withheld[month - 1]);
    }
    return taxes;
}

TEST(WithholdingMethod, SalaryChangesInAprilAndOctoberAreSpreadOverTheMonthsLeft) {
    std::vector<const char*> salaries(12, "30000");
    for (int m = 4; m <= 12; ++m) salaries[m - 1] = "33000";
    for (int m = 10; m <= 12; ++m) salaries[m - 1] = "36000";
    const auto taxes = aYear(salaries, {});
    EXPECT_EQ(taxes[0], "208.33");
    EXPECT_EQ(taxes[2], "208.33");
    // April: 90,000 paid, 33,000 × 9 to come: 387,000; tax 3,850 less 625 over nine months.
    EXPECT_EQ(taxes[3], "358.33");
    EXPECT_EQ(taxes[9], "508.33");
    // The year's tax on what was paid, 396,000: 4,300, withheld to the satang by December.
    Money total;
    for (const auto& tax : taxes) total += baht(tax.c_str());
    EXPECT_EQ(total.toString(), "4300");
}

TEST(WithholdingMethod, AnEmployeeWhoLeavesSettlesAtTheLastPayment) {
    TaxProfile leaving;
    leaving.lastMonth = 6;
    const auto taxes = aYear(std::vector<const char*>(6, "50000"), leaving);
    // 300,000 in six payments: 100,000 expense, 60,000 personal, net 140,000: no tax.
    EXPECT_EQ(taxes, std::vector<std::string>(6, "0"));
    const auto june = tax::monthTax(parameters(), leaving, {baht("250000"), {}, {}, {}},
                                    {6, baht("50000"), {}, {}});
    EXPECT_EQ(june.paymentsLeft, 1);
    EXPECT_TRUE(june.settles);
    // Without the last month the same pay expects a whole year: tax from January on.
    EXPECT_EQ(january("50000").tax.toString(), "1791.67");
}

TEST(WithholdingMethod, DecemberSettlesAnOverWithholdingAsANegativeFigure) {
    // 2,500 due for the year; 300 a month withheld up to November: 3,300.
    const auto december = tax::monthTax(parameters(), {}, {baht("330000"), baht("3300"), {}, {}},
                                        {12, baht("30000"), {}, {}});
    EXPECT_TRUE(december.settles);
    EXPECT_EQ(december.expectedTax.toString(), "2500");
    EXPECT_EQ(december.tax.toString(), "-800");
    // Before December an over-withholding only stops the tax.
    const auto november = tax::monthTax(parameters(), {}, {baht("300000"), baht("3000"), {}, {}},
                                        {11, baht("30000"), {}, {}});
    EXPECT_EQ(november.tax.toString(), "0");
}

TEST(WithholdingMethod, AYearWithNoIncomeWithholdsNothing) {
    const auto tax = january("0");
    EXPECT_EQ(tax.expectedIncome.toString(), "0");
    EXPECT_EQ(tax.netIncome.toString(), "0");
    EXPECT_EQ(tax.tax.toString(), "0");
}

TEST(WithholdingMethod, FundsAreProjectedLikeThePay) {
    // 3% of 40,000 to กบข. each month: 14,400 of the year's allowances.
    const auto tax = tax::monthTax(parameters(), {}, {}, {1, baht("40000"), baht("1200"), {}});
    EXPECT_EQ(tax.allowances.toString(), "74400");
}

}  // namespace
