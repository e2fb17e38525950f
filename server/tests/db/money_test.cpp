#include "db/money.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <stdexcept>

namespace db {
namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

TEST(Money, ParsesPlainGroupedAndRoundedAmounts) {
    const std::pair<const char*, int64_t> cases[] = {
        {"0", 0},
        {"12", 120000},
        {"-0.5", -5000},
        {"1,234.56", 12345600},
        {".5", 5000},
        {"+3.", 30000},
        {" 7.25 ", 72500},
        {"1234.56789", 12345679},    // fifth decimal rounds up
        {"1234.56784", 12345678},    // ... or down
        {"-1234.56785", -12345679},  // half goes away from zero
        {"0.00004", 0},
        {"922337203685477.5807", kMax},
        {"-922337203685477.5807", -kMax},
    };
    for (const auto& [text, units] : cases) {
        EXPECT_EQ(Money::parse(text).units(), units) << text;
    }
}

TEST(Money, RefusesGarbageAndOverflow) {
    for (const char* text :
         {"", " ", "-", ".", "abc", "12a", "1.2.3", "--1", "1e5", "1 000", ",100", "100,", "1,,000",
          "1,000.5,0", "922337203685477.5808", "922337203685477.58075", "99999999999999999999"}) {
        EXPECT_THROW(Money::parse(text), std::invalid_argument) << "'" << text << "'";
    }
}

TEST(Money, PrintsFixedAndShortestDecimals) {
    struct Case {
        int64_t units;
        const char* decimal;
        const char* shortest;
    };
    const Case cases[] = {
        {0, "0.0000", "0"},
        {120000, "12.0000", "12"},
        {1000000, "100.0000", "100"},
        {-5000, "-0.5000", "-0.5"},
        {1, "0.0001", "0.0001"},
        {12345600, "1234.5600", "1234.56"},
        {std::numeric_limits<int64_t>::min(), "-922337203685477.5808", "-922337203685477.5808"},
        {std::numeric_limits<int64_t>::max(), "922337203685477.5807", "922337203685477.5807"},
        {-10, "-0.0010", "-0.001"},
        {1005, "0.1005", "0.1005"},
        {10000000, "1000.0000", "1000"},
    };
    for (const Case& c : cases) {
        const Money money = Money::fromUnits(c.units);
        EXPECT_EQ(money.toDecimal(), c.decimal);
        EXPECT_EQ(money.toString(), c.shortest);
        if (c.units != std::numeric_limits<int64_t>::min() &&
            c.units != std::numeric_limits<int64_t>::max()) {
            EXPECT_EQ(Money::parse(money.toString()), money);
        }
    }
}

// fromWhole keeps to what a user may enter; fromInteger takes whatever fits the type.
TEST(Money, TurnsWholeNumbersIntoAmountsWithinTheirRanges) {
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    constexpr int64_t kLargestWhole = kMax / Money::kScale;  // 922,337,203,685,477
    struct Case {
        int64_t whole;
        std::optional<int64_t> asEntered, asStored;  // units, nullopt: refused
    };
    const Case cases[] = {
        {0, 0, 0},
        {-12, -120000, -120000},
        {99'999'999'999, 999'999'999'990'000, 999'999'999'990'000},
        {-99'999'999'999, -999'999'999'990'000, -999'999'999'990'000},
        {100'000'000'000, std::nullopt, 1'000'000'000'000'000},
        {-100'000'000'000, std::nullopt, -1'000'000'000'000'000},
        {kLargestWhole, std::nullopt, kLargestWhole * Money::kScale},
        {-kLargestWhole, std::nullopt, -kLargestWhole * Money::kScale},
        {kLargestWhole + 1, std::nullopt, std::nullopt},
        {-kLargestWhole - 1, std::nullopt, std::nullopt},
        {kMax, std::nullopt, std::nullopt},
        {kMin, std::nullopt, std::nullopt},
    };
    auto units = [](std::optional<Money> m) {
        return m ? std::optional(m->units()) : std::nullopt;
    };
    for (const Case& c : cases) {
        EXPECT_EQ(units(Money::fromWhole(c.whole)), c.asEntered) << c.whole;
        EXPECT_EQ(units(Money::fromInteger(c.whole)), c.asStored) << c.whole;
    }
}

TEST(Money, AddsAndSubtractsWithoutOverflowing) {
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    struct Case {
        int64_t a, b;
        std::optional<int64_t> sum, difference;
    };
    const Case cases[] = {
        {5, 7, 12, -2},
        {kMax, 0, kMax, kMax},
        {kMax, 1, std::nullopt, kMax - 1},
        {kMax - 1, 1, kMax, kMax - 2},
        {kMin, -1, std::nullopt, kMin + 1},
        {kMin, 1, kMin + 1, std::nullopt},
        {0, kMin, kMin, std::nullopt},  // its negation does not fit
        {-1, kMin, std::nullopt, kMax},
    };
    auto units = [](std::optional<Money> m) {
        return m ? std::optional(m->units()) : std::nullopt;
    };
    for (const Case& c : cases) {
        const Money a = Money::fromUnits(c.a), b = Money::fromUnits(c.b);
        EXPECT_EQ(units(a.plus(b)), c.sum) << c.a << " + " << c.b;
        EXPECT_EQ(units(a.minus(b)), c.difference) << c.a << " - " << c.b;
    }
}

}  // namespace
}  // namespace db
