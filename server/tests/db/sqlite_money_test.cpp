// Amounts on SQLite: REAL values in and out of the database layer.
#include "db/sqlite_money.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "db/connection.h"

namespace db {
namespace {

TEST(SqliteMoney, AmountsMakeTheRoundTripExactly) {
    for (const char* text :
         {"0", "0.0001", "-0.0001", "0.01", "1234.56", "-50.5", "99999999999.9999",
          "123456789012.3456", "549755813887.9999", "-549755813887.9999"}) {
        const Money amount = Money::parse(text);
        EXPECT_EQ(moneyFromReal(moneyToReal(amount)), amount) << text;
    }
    // Amounts of every magnitude below 2^39, by a fixed pseudo-random sequence.
    constexpr uint64_t kLargest = 5497558138879999;  // 549755813887.9999
    uint64_t state = 12345;
    for (int i = 0; i < 200000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const uint64_t below = std::min(uint64_t{1} << (state >> 58) % 53, kLargest);
        const auto units = static_cast<int64_t>((state >> 11) % below);
        const Money amount = Money::fromUnits(i % 2 ? units : -units);
        ASSERT_EQ(moneyFromReal(moneyToReal(amount)), amount) << amount.toDecimal();
    }
}

TEST(SqliteMoney, RoundsTheDecimalADoubleStandsFor) {
    const std::pair<double, const char*> cases[] = {
        {0.00015, "0.0002"},  // the double lies just below the half
        {-0.00015, "-0.0002"}, {0.00004999, "0"},          {1.5 * 0.0001, "0.0002"},
        {0.1 + 0.2, "0.3"},    {1234.56 * 1.5, "1851.84"},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(moneyFromReal(value), Money::parse(expected)) << value;
    }
    for (double beyond : {1e16, -1e16, std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(moneyFromReal(beyond), std::nullopt) << beyond;
    }
}

// The quick reading of values near an amount against the shortest decimal's, on amounts, sums of
// amounts, and values a little off them on either side (half a ten-thousandth, a hundredth of
// one, the nearest doubles).
TEST(SqliteMoney, QuickReadingAgreesWithTheDecimalOne) {
    auto decimal = [](double value) -> std::optional<Money> {
        char text[400];
        const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed);
        return Money::parse(std::string_view(text, end.ptr - text));
    };
    uint64_t state = 987654321;
    for (int i = 0; i < 200000; ++i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        const auto units = static_cast<int64_t>((state >> 11) % (uint64_t{1} << (i % 36 + 1)));
        const double amount = moneyToReal(Money::fromUnits(i % 2 ? units : -units));
        const double sum = amount + 0.1 + 0.2;
        for (double value :
             {amount, sum, amount + 0.00005, amount - 0.0000499, amount + 1e-6, amount - 1.01e-6,
              std::nextafter(amount, 1e300), std::nextafter(amount, -1e300)}) {
            ASSERT_EQ(moneyFromReal(value), decimal(value)) << std::to_string(value);
        }
    }
}

class SqliteReals : public testing::Test {
  protected:
    SqliteReals() {
        ConnectionSettings settings;
        settings.engine = Engine::SQLite;
        settings.database = ":memory:";
        settings.create = true;
        db = connect(settings);
    }
    Value valueOf(const std::string& sql) { return db->query(sql).rows.at(0).values().at(0); }

    std::unique_ptr<Connection> db;
};

TEST_F(SqliteReals, ReadAsAmountsExceptBeyondTheirRange) {
    EXPECT_EQ(valueOf("SELECT 0.1 + 0.2"), Value(Money::parse("0.3")));
    EXPECT_EQ(valueOf("SELECT 7"), Value(int64_t{7}));
    const Row huge = db->query("SELECT 1e300 AS v").rows.at(0);
    EXPECT_EQ(huge.text("v"), "1.0000000000000001e+300");
    EXPECT_THROW(huge.money("v"), ConversionError);
}

}  // namespace
}  // namespace db
