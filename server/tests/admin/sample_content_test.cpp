#include <gtest/gtest.h>

#include <set>

#include "admin/items.h"
#include "admin/lookups.h"
#include "admin/months.h"
#include "admin/pay_plan.h"
#include "admin/people.h"
#include "admin/sample_data.h"
#include "app/thai_id.h"

namespace {

// Characters, as the column widths count them.
size_t length(std::string_view utf8) {
    size_t count = 0;
    for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
    return count;
}

db::Money baht(const char* text) {
    return db::Money::parse(text);
}

TEST(AdminSampleContent, MonthsEndWithTheGivenMonthAcrossYears) {
    auto months = admin::monthsEndingAt({2027, 2}, 4);
    std::vector<std::string> keys;
    for (auto month : months) keys.push_back(admin::monthKey(month));
    EXPECT_EQ(keys, (std::vector<std::string>{"202611", "202612", "202701", "202702"}));
    EXPECT_EQ(admin::monthKey({2026, 1}), "202601");
}

TEST(AdminSampleContent, TaxFollowsTheYearlyBrackets) {
    struct Case {
        const char* salary;
        const char* tax;
    } cases[] = {
        {"15000", "0"},          // below the allowances
        {"25833.34", "0"},       // a few satang into the 5% bracket round away
        {"30000", "208.33"},     // 200,000 taxable: 5% of 50,000 over twelve months
        {"58000", "2741.67"},    // into the 15% bracket
        {"100000", "10416.67"},  // into the 25% bracket
    };
    for (const Case& c : cases)
        EXPECT_EQ(admin::monthlyTax(baht(c.salary)), baht(c.tax)) << c.salary;
}

TEST(AdminSampleContent, CatalogueHoldsTheFixedCodesWithFittingNames) {
    std::vector<std::string> codes;
    for (const admin::Item& item : admin::catalogue()) {
        codes.push_back(item.code);
        EXPECT_LE(length(item.name), 250u) << item.code;
        EXPECT_LE(length(item.abbreviation), 30u) << item.code;
        EXPECT_FALSE(item.abbreviation.empty()) << item.code;
    }
    std::vector<std::string> expected;
    for (int code = 101; code <= 130; ++code) expected.push_back(std::to_string(code));
    for (int code = 200; code <= 250; ++code) expected.push_back(std::to_string(code));
    EXPECT_EQ(codes, expected);

    auto abbreviation = [](const char* code) {
        for (const admin::Item& item : admin::catalogue())
            if (item.code == code) return item.abbreviation;
        return std::string();
    };
    EXPECT_EQ(abbreviation("101"), "เงินเดือน");
    EXPECT_EQ(abbreviation("206"), "ภาษีหักฯ");
    EXPECT_EQ(abbreviation("223"), "สม มสก.");
    EXPECT_EQ(abbreviation("228"), "ส.ครูนครราชสีมา");
}

TEST(AdminSampleContent, LookupNamesFitTheirColumns) {
    for (const auto& type : admin::employeeTypes()) EXPECT_LE(length(type.name), 50u) << type.code;
    for (const auto& dep : admin::departments()) EXPECT_LE(length(dep.name), 50u) << dep.code;
    for (const auto& group : admin::dataGroups()) EXPECT_LE(length(group.name), 100u);
    for (const auto& position : admin::positions()) EXPECT_LE(length(position.name), 100u);
    EXPECT_EQ(admin::statuses()[0].code, "001");
}

TEST(AdminSampleContent, PeopleFitTheirColumnsWithUniqueCodesAndValidIdentityNumbers) {
    admin::Random random(admin::kBenchShape.seed);
    auto people = admin::makePeople(random, admin::kBenchShape.employees);
    ASSERT_EQ(people.size(), 5000u);
    std::set<std::string> codes;
    std::map<std::string, int> groups;
    for (const admin::Person& p : people) {
        codes.insert(p.code);
        ++groups[p.groupdata];
        EXPECT_EQ(p.code.size(), 6u);
        EXPECT_TRUE(app::validThaiId(p.idcard)) << p.idcard;
        EXPECT_LE(length(p.name), 50u) << p.name;
        EXPECT_LE(p.employid.size(), 13u);
        EXPECT_LE(p.banknumber.size(), 15u);
        EXPECT_LE(p.sortby.size(), 10u);
        EXPECT_GT(p.salary, baht("9000"));
    }
    EXPECT_EQ(codes.size(), people.size());
    EXPECT_EQ(groups, (std::map<std::string, int>{{"01", 3000}, {"02", 1350}, {"03", 650}}));
}

TEST(AdminSampleContent, SameSeedGivesTheSamePeopleAndPay) {
    auto generate = [] {
        admin::Random random(admin::kDemoShape.seed);
        auto people = admin::makePeople(random, 20);
        std::string text;
        for (const auto& p : people) {
            text += p.code + p.name + p.idcard + p.salary.toString() + ";";
            auto plan = admin::makePlan(p, random);
            for (const auto& e : admin::monthEntries(plan, {2026, 5}, random))
                text += std::string(e.code) + "=" + e.amount.toString() + ",";
        }
        return text;
    };
    EXPECT_EQ(generate(), generate());
}

TEST(AdminSampleContent, EveryMonthPaysSalaryAndLeavesAPositiveNet) {
    admin::Random random(admin::kDemoShape.seed);
    for (const admin::Person& person : admin::makePeople(random, admin::kDemoShape.employees)) {
        auto plan = admin::makePlan(person, random);
        for (int month = 1; month <= 12; ++month) {
            db::Money net;
            int salaries = 0;
            for (const auto& entry : admin::monthEntries(plan, {2026, month}, random)) {
                int code = std::stoi(std::string(entry.code));
                EXPECT_EQ(entry.amount.units() % 100, 0) << "whole satang";
                salaries += code == 101;
                net += code < 200 ? entry.amount : db::Money() - entry.amount;
            }
            EXPECT_EQ(salaries, 1) << person.code;
            EXPECT_GT(net, db::Money()) << person.code << " month " << month;
        }
    }
}

}  // namespace
