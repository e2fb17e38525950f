#pragma once
// Fixed-point currency: ten-thousandths in a 64-bit integer, as the database's money type holds it.
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace db {

class Money {
  public:
    static constexpr int64_t kScale = 10000;

    constexpr Money() = default;
    static constexpr Money fromUnits(int64_t tenThousandths) { return Money(tenThousandths); }
    // Parses "1234", "-1234.5", "1,234.5678"; more than four decimals are rounded half away
    // from zero. Throws std::invalid_argument on anything else.
    static Money parse(std::string_view text);

    // The range of an amount that the ledger takes from outside: exact on every engine (SQLite's
    // REAL included, to the fourth decimal) and far enough inside them that a group's month
    // always sums. +-99,999,999,999.99.
    static constexpr int64_t kMaxAmountUnits = 999'999'999'999'900;
    // An amount as a user gives it: within the range and with at most four decimals (further
    // zeros aside), so that it is stored exactly as accepted. Throws std::invalid_argument.
    static Money parseAmount(std::string_view text);
    // A whole number of baht as a user may give it; nullopt beyond the range of amounts.
    static std::optional<Money> fromWhole(int64_t whole);
    // A whole number of baht as a database or a sum gives it, over the full range the type
    // holds; nullopt only where its ten-thousandths do not fit in 64 bits. Never for input from
    // outside: that is fromWhole's.
    static std::optional<Money> fromInteger(int64_t whole);
    constexpr bool isAmount() const {
        return units_ >= -kMaxAmountUnits && units_ <= kMaxAmountUnits;
    }

    constexpr int64_t units() const { return units_; }
    // Plain decimal with exactly four decimals, e.g. "-1234.5000" (what databases accept).
    std::string toDecimal() const;
    // Shortest plain decimal, e.g. "1234.5", "12" (for JSON and spreadsheets).
    std::string toString() const;
    // The same text written into `out` without allocating, for long lists; gives its length.
    static constexpr size_t kMaxText = 24;
    size_t writeTo(char (&out)[kMaxText]) const;

    // Sums that may run beyond the type, as totals over many rows: nullopt instead of overflow.
    std::optional<Money> plus(Money o) const;
    std::optional<Money> minus(Money o) const;

    constexpr Money operator+(Money o) const { return Money(units_ + o.units_); }
    constexpr Money operator-(Money o) const { return Money(units_ - o.units_); }
    constexpr Money& operator+=(Money o) {
        units_ += o.units_;
        return *this;
    }
    constexpr Money& operator-=(Money o) {
        units_ -= o.units_;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

  private:
    constexpr explicit Money(int64_t units) : units_(units) {}
    int64_t units_ = 0;
};

}  // namespace db
