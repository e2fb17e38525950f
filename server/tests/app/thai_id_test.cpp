#include "app/thai_id.h"

#include <gtest/gtest.h>

namespace {

TEST(ThaiId, CheckDigit) {
    const struct {
        const char* typed;
        bool valid;
    } cases[] = {
        {"1101700230074", true},
        {"3100600109821", true},
        {"1234567890121", true},
        {"0000000000001", true},
        {"9999999999994", true},
        {"1000000000131", true},  // the sum divides by 11: 11 - 0 = 11, its last digit 1
        {"1000000000050", true},  // remainder 1: 11 - 1 = 10, its last digit 0
        {"1100000000008", true},
        {"1-1017-00230-07-4", true},  // as printed on the card
        {"1 1017 00230 07 4", true},
        {"1101700230075", false},  // the check digit one off
        {"1101700230047", false},  // two digits swapped
        {"110170023007", false},   // twelve digits
        {"11017002300744", false},
        {"110170023007x", false},
        {"", false},
        {"๑๑๐๑๗๐๐๒๓๐๐๗๔", false},  // Thai digits are not taken
    };
    for (const auto& c : cases) EXPECT_EQ(app::validThaiId(c.typed), c.valid) << c.typed;
}

TEST(ThaiId, DigitsAlone) {
    EXPECT_EQ(app::idDigits("1-1017-00230 07-4"), "1101700230074");
}

}  // namespace
