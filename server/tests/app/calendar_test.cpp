#include "app/calendar.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace {

using Helper = std::function<std::string(std::string)>;

struct Case {
    const char* helper;
    Helper fn;
    const char* input;
    const char* expected;
};

TEST(Calendar, ConvertsAsDocumented) {
    const Case cases[] = {
        {"NormalizeMonthKey", calendar::NormalizeMonthKey, "256606", "202306"},
        {"NormalizeMonthKey", calendar::NormalizeMonthKey, "202306", "202306"},
        {"NormalizeMonthKey", calendar::NormalizeMonthKey, "240012", "240012"},
        {"NormalizeMonthKey", calendar::NormalizeMonthKey, "256612", "202312"},
        {"NormalizeMonthKey", calendar::NormalizeMonthKey, "202401", "202401"},
        {"NormalizeMonthKey", calendar::NormalizeMonthKey, "240106", "185806"},
        {"NormalizeMonthKey", calendar::NormalizeMonthKey, "099901", "99901"},
        {"NormalizeMonthKey", calendar::NormalizeMonthKey, "25661234567", "2023123456"},
        {"SwapEraYear", calendar::SwapEraYear, "2566", "2023"},
        {"SwapEraYear", calendar::SwapEraYear, "2023", "2566"},
        {"SwapEraYear", calendar::SwapEraYear, "2400", "2943"},
        {"SwapEraYear", calendar::SwapEraYear, "2401", "1858"},
        {"SwapEraYear", calendar::SwapEraYear, "1858", "2401"},
        {"SwapEraYear", calendar::SwapEraYear, "256612", "2023"},
        {"SwapEraYear", calendar::SwapEraYear, "0999", "1542"},
        {"ToBuddhistYear", calendar::ToBuddhistYear, "2023", "2566"},
        {"ToBuddhistYear", calendar::ToBuddhistYear, "2566", "2566"},
        {"ToBuddhistYear", calendar::ToBuddhistYear, "2400", "2400"},
        {"ToBuddhistYear", calendar::ToBuddhistYear, "2399", "2942"},
        {"ToBuddhistYear", calendar::ToBuddhistYear, "0999", "1542"},
        {"ThaiMonthName", calendar::ThaiMonthName, "256601", "มกราคม"},
        {"ThaiMonthName", calendar::ThaiMonthName, "202307", "กรกฏาคม"},
        {"ThaiMonthName", calendar::ThaiMonthName, "256612", "ธันวาคม"},
        {"ThaiMonthName", calendar::ThaiMonthName, "256600", ""},
        {"ThaiMonthName", calendar::ThaiMonthName, "256613", ""},
        {"ThaiMonthName", calendar::ThaiMonthName, "2566-1", ""},
        {"shownMonth", calendar::shownMonth, "202701", "01/2570"},
        {"shownMonth", calendar::shownMonth, "199912", "12/2542"},
        {"shownMonth", calendar::shownMonth, "2027-1", "2027-1"},
        {"shownMonth", calendar::shownMonth, "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(c.input), c.expected) << c.helper << "(" << c.input << ")";
}

TEST(Calendar, SwapEraYearTwiceGivesTheYearBack) {
    EXPECT_EQ(calendar::SwapEraYear(calendar::SwapEraYear("2023")), "2023");
}

TEST(Calendar, ThaiMonthSevenIsSpelledWithToPatak) {
    EXPECT_NE(calendar::ThaiMonthName("202307").find("\u0E0F"), std::string::npos);
}

// The forms of our own write July with ฎ (to chada); every other month as the system's text.
TEST(Calendar, FormsSpellTheMonthsAsTheRoyalInstitute) {
    for (int month = 1; month <= 12; ++month) {
        char key[8];
        std::snprintf(key, sizeof key, "2025%02d", month);
        if (month == 7)
            EXPECT_EQ(calendar::monthNameOnForms(month), "กรกฎาคม");
        else
            EXPECT_EQ(calendar::monthNameOnForms(month), calendar::ThaiMonthName(key)) << month;
    }
    EXPECT_EQ(calendar::monthNameOnForms(0), "");
    EXPECT_EQ(calendar::monthNameOnForms(13), "");
}

TEST(Calendar, TextThatIsNotANumberIsAConversionError) {
    const Case cases[] = {
        {"NormalizeMonthKey", calendar::NormalizeMonthKey, "abcd06", ""},
        {"NormalizeMonthKey", calendar::NormalizeMonthKey, "", ""},
        {"SwapEraYear", calendar::SwapEraYear, "25x6", ""},
        {"ToBuddhistYear", calendar::ToBuddhistYear, "", ""},
        {"ThaiMonthName", calendar::ThaiMonthName, "2566", ""},
        {"ThaiMonthName", calendar::ThaiMonthName, "2566ab", ""},
    };
    for (const Case& c : cases)
        EXPECT_THROW(c.fn(c.input), calendar::ConversionError) << c.helper << "(" << c.input << ")";
}

}  // namespace
