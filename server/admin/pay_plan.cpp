#include "admin/pay_plan.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace admin {
namespace {

constexpr int64_t kSatang = db::Money::kScale / 100;
constexpr int64_t kBaht = db::Money::kScale;

db::Money baht(int64_t amount) {
    return db::Money::fromUnits(amount * kBaht);
}

int64_t roundToSatang(int64_t units) {
    return (units + kSatang / 2) / kSatang * kSatang;
}

db::Money percentOf(db::Money amount, int64_t percent) {
    return db::Money::fromUnits(roundToSatang(amount.units() * percent / 100));
}

// A whole ten-baht amount between the two percentages of the salary.
db::Money shareOf(Random& random, db::Money salary, int lowPercent, int highPercent) {
    int64_t tens = salary.units() / (10 * kBaht);
    return baht(random.between(tens * lowPercent / 100, tens * highPercent / 100) * 10);
}

db::Money anyAmount(Random& random, int64_t lowBaht, int64_t highBaht) {
    return db::Money::fromUnits(random.between(lowBaht * 100, highBaht * 100) * kSatang);
}

void addAllowances(const Person& person, Random& random, std::vector<Entry>& entries) {
    const std::string& position = person.positionid;
    if (position == "101" || position == "102" || position == "103") {
        db::Money amount = baht(position == "101" ? 21000 : position == "102" ? 10000 : 5600);
        entries.push_back({"109", amount});
        entries.push_back({"110", amount});
    }
    if (person.groupdata == "01" && random.percent(30))
        entries.push_back({"104", baht(random.between(5, 12) * 500)});
    if (position == "108" && random.percent(50)) entries.push_back({"105", baht(3500)});
    if (position == "107") entries.push_back({"112", baht(3000)});
    if (person.salary >= baht(40000) && random.percent(10))
        entries.push_back({"103", percentOf(person.salary, 4)});
    if (person.salary < baht(13000))
        entries.push_back(
            {"106", baht(std::min<int64_t>(2000, 13000 - person.salary.units() / kBaht))});
    if (person.groupdata == "03" && random.percent(15))
        entries.push_back({"102", baht(random.between(2, 6) * 250)});
}

// Optional deductions are kept within 65% of the salary so that every net pay stays positive.
void addDeductions(const Person& person, Random& random, std::vector<Entry>& entries) {
    db::Money budget = percentOf(person.salary, 65);
    auto add = [&](std::string_view code, db::Money amount) {
        if (amount <= db::Money() || amount > budget) return;
        budget -= amount;
        entries.push_back({code, amount});
    };
    add("206", monthlyTax(person.salary));
    if (person.groupdata == "01") add("209", percentOf(person.salary, 3));
    if (person.groupdata == "02") add("208", percentOf(person.salary, 3));
    if (random.percent(55)) add("201", shareOf(random, person.salary, 5, 25));
    constexpr std::array<std::string_view, 5> kLoans{"204", "205", "207", "211", "218"};
    int64_t loans = random.between(0, 5) / 2, first = random.between(0, kLoans.size() - 1);
    for (int64_t i = 0; i < loans; ++i)
        add(kLoans[static_cast<size_t>(first + i) % kLoans.size()],
            shareOf(random, person.salary, 5, 15));
    if (random.percent(30)) add("223", baht(200));
    if (person.groupdata == "03" && random.percent(15)) add("226", anyAmount(random, 600, 2000));
    if (random.percent(1)) add("212", percentOf(person.salary, 20));
}

}  // namespace

db::Money monthlyTax(db::Money salary) {
    struct Bracket {
        int64_t upTo;  // baht of taxable yearly income
        int64_t percent;
    };
    constexpr std::array<Bracket, 7> kBrackets{{{150000, 0},
                                                {300000, 5},
                                                {500000, 10},
                                                {750000, 15},
                                                {1000000, 20},
                                                {2000000, 25},
                                                {INT64_MAX / kBaht, 30}}};
    int64_t taxable = salary.units() * 12 - 160000 * kBaht;
    int64_t tax = 0, floor = 0;
    for (const Bracket& bracket : kBrackets) {
        if (taxable <= floor) break;
        int64_t top = bracket.upTo * kBaht;
        tax += (std::min(taxable, top) - floor) * bracket.percent / 100;
        floor = top;
    }
    return db::Money::fromUnits(roundToSatang(tax / 12));
}

PayPlan makePlan(const Person& person, Random& random) {
    PayPlan plan;
    plan.standing.push_back({"101", person.salary});
    addAllowances(person, random, plan.standing);
    addDeductions(person, random, plan.standing);
    plan.cremationFund = random.percent(70);
    plan.housing = random.percent(15);
    plan.schoolFees = person.groupdata != "03" && random.percent(20);
    return plan;
}

std::vector<Entry> monthEntries(const PayPlan& plan, YearMonth month, Random& random) {
    std::vector<Entry> entries = plan.standing;
    bool schoolMonth = month.month == 5 || month.month == 6 || month.month == 11;
    if (plan.schoolFees && schoolMonth)
        entries.push_back({"107", baht(random.between(200, 900) * 10)});
    if (plan.cremationFund)
        entries.push_back({"202", baht(100 + 20 * ((month.year * 12 + month.month) * 7 % 6))});
    if (plan.housing) entries.push_back({"203", anyAmount(random, 350, 1900)});
    return entries;
}

}  // namespace admin
