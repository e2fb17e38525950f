#include "tax/withholding_method.h"

#include <algorithm>
#include <stdexcept>

namespace tax {
namespace {

using Wide = __int128;

constexpr int64_t kSatang = db::Money::kScale / 100;
const db::Money kHundred = db::Money::fromUnits(100 * db::Money::kScale);

db::Money checked(Wide units) {
    if (units > INT64_MAX || units < INT64_MIN)
        throw std::overflow_error("A tax figure runs beyond the amount range");
    return db::Money::fromUnits(static_cast<int64_t>(units));
}

// amount × percent ÷ 100, exact to the ten-thousandth (truncated).
db::Money percentOf(db::Money amount, db::Money percent) {
    return checked(Wide{amount.units()} * percent.units() / kHundred.units());
}

// amount × count.
db::Money times(db::Money amount, int64_t count) {
    return checked(Wide{amount.units()} * count);
}

db::Money atLeastZero(db::Money amount) {
    return std::max(amount, db::Money{});
}

db::Money children(const TaxParameters& parameters, std::vector<int> years) {
    std::sort(years.begin(), years.end());
    db::Money total;
    int counted = 0;
    for (size_t i = 0; i < years.size(); ++i) {
        if (i >= 1 && years[i] >= parameters.laterChildFrom) {
            total += parameters.laterChild;
        } else if (counted < parameters.childrenCounted) {
            total += parameters.child;
            ++counted;
        }
    }
    return total;
}

}  // namespace

db::Money toSatang(db::Money amount) {
    const int64_t units = amount.units();
    const int64_t half = units >= 0 ? kSatang / 2 : -kSatang / 2;
    return db::Money::fromUnits((units + half) / kSatang * kSatang);
}

db::Money taxOnNetIncome(const std::vector<RateBand>& bands, db::Money net) {
    db::Money tax;
    for (size_t i = 0; i < bands.size(); ++i) {
        if (net <= bands[i].from) break;
        const db::Money top = i + 1 < bands.size() ? std::min(net, bands[i + 1].from) : net;
        tax += percentOf(top - bands[i].from, bands[i].percent);
    }
    return tax;
}

db::Money allowances(const TaxParameters& parameters, const TaxProfile& profile, db::Money income,
                     db::Money funds, db::Money socialSecurity) {
    db::Money total = parameters.personal;
    if (profile.spouse) total += parameters.spouse;
    total += children(parameters, profile.childBirthYears);
    total += times(parameters.parent,
                   std::clamp(profile.parents, 0, std::max(parameters.parentsCounted, 0)));
    total += std::min({atLeastZero(funds), percentOf(atLeastZero(income), parameters.fundPercent),
                       parameters.fundCap});
    total += atLeastZero(socialSecurity);
    const db::Money insurance =
        std::min(atLeastZero(profile.lifeInsurance), parameters.lifeCap) +
        std::min(atLeastZero(profile.healthInsurance), parameters.healthCap);
    total += std::min(insurance, parameters.insuranceCap);
    total += std::min(atLeastZero(profile.homeLoanInterest), parameters.homeLoanCap);
    return total;
}

MonthTax monthTax(const TaxParameters& parameters, const TaxProfile& profile,
                  const YearSoFar& before, const MonthPay& month) {
    MonthTax out;
    const int last = std::clamp(profile.lastMonth.value_or(12), 1, 12);
    out.paymentsLeft = std::max(last - month.month + 1, 1);
    out.settles = out.paymentsLeft == 1;
    out.expectedIncome = before.income + times(month.income, out.paymentsLeft);
    const db::Money funds = before.funds + times(month.funds, out.paymentsLeft);
    const db::Money social = before.socialSecurity + times(month.socialSecurity, out.paymentsLeft);
    out.expense = std::min(percentOf(atLeastZero(out.expectedIncome), parameters.expensePercent),
                           parameters.expenseCap);
    out.allowances = allowances(parameters, profile, out.expectedIncome, funds, social);
    out.netIncome = atLeastZero(out.expectedIncome - out.expense - out.allowances);
    out.expectedTax = taxOnNetIncome(parameters.bands, out.netIncome);
    const db::Money left = out.expectedTax - before.tax;
    if (out.settles) {
        out.tax = toSatang(left);
    } else {
        out.tax = toSatang(atLeastZero(db::Money::fromUnits(left.units() / out.paymentsLeft)));
    }
    return out;
}

}  // namespace tax
