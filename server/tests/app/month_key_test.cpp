#include "app/month_key.h"

#include <gtest/gtest.h>

namespace {

TEST(MonthKey, ReadsEitherEraAndKeepsTheGregorianKey) {
    const struct {
        const char* text;
        const char* key;  // nullptr: refused
    } cases[] = {
        {"202306", "202306"}, {"256606", "202306"}, {"256612", "202312"}, {"256701", "202401"},
        {"240012", "240012"}, {"202300", nullptr},  {"202313", nullptr},  {"20236", nullptr},
        {"2023-06", nullptr}, {"2566061", nullptr}, {"", nullptr},        {"099901", nullptr},
        {"abcdef", nullptr},  {" 20230", nullptr},
    };
    for (const auto& c : cases) {
        if (c.key) {
            EXPECT_EQ(app::MonthKey::parse(c.text).text(), c.key) << c.text;
        } else {
            EXPECT_THROW(app::MonthKey::parse(c.text), std::invalid_argument) << c.text;
        }
    }
}

TEST(MonthKey, ComesFromADateAndComparesByMonth) {
    db::DateTime leapDay;
    leapDay.year = 2024;
    leapDay.month = 2;
    leapDay.day = 29;
    auto key = app::MonthKey::fromDate(leapDay);
    EXPECT_EQ(key.text(), "202402");
    EXPECT_EQ(key.year(), 2024);
    EXPECT_EQ(key.month(), 2);
    EXPECT_LT(app::MonthKey::parse("256612"), key);
    EXPECT_EQ(app::MonthKey::parse("256702"), key);
}

}  // namespace
