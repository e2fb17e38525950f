#include <gtest/gtest.h>

#include <limits>

#include "db/columns.h"
#include "db/connection.h"

namespace db {
namespace {

// A one-column row holding `value`.
Row rowOf(Value value) {
    return Row(std::make_shared<const Columns>(std::vector<std::string>{"f"}), {std::move(value)});
}

TEST(Row, ReadsText) {
    const std::pair<Value, const char*> cases[] = {
        {std::string("abc"), "abc"},
        {int64_t{-42}, "-42"},
        {Money::parse("1234.50"), "1234.5"},
        {true, "1"},
        {DateTime{2024, 2, 29, 8, 5, 0}, "2024-02-29 08:05:00"},
    };
    for (const auto& [value, text] : cases) EXPECT_EQ(rowOf(value).text("f"), text);
    EXPECT_THROW(rowOf(Bytes{1, 2}).text("f"), ConversionError);
}

TEST(Row, ReadsIntegers) {
    const std::pair<Value, int64_t> cases[] = {
        {int64_t{7}, 7},
        {std::string(" -12 "), -12},
        {std::string("12.0000"), 12},
        {Money::parse("3"), 3},
        {true, 1},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(rowOf(value).integer("f"), expected);
    for (const Value& bad : {Value(std::string("abc")), Value(std::string("12.5")),
                             Value(std::string("")), Value(Money::parse("1.5")), Value(Bytes{})}) {
        EXPECT_THROW(rowOf(bad).integer("f"), ConversionError);
    }
}

TEST(Row, ReadsMoneyWithIntegersAsWholeAmounts) {
    EXPECT_EQ(rowOf(int64_t{12345}).money("f"), Money::parse("12345"));
    EXPECT_EQ(rowOf(std::string("1,234.5")).money("f"), Money::parse("1234.5"));
    EXPECT_EQ(rowOf(Money::parse("-0.01")).money("f"), Money::parse("-0.01"));
    const int64_t huge = std::numeric_limits<int64_t>::max() / Money::kScale + 1;
    for (const Value& bad : {Value(std::string("12 baht")), Value(true), Value(huge)}) {
        EXPECT_THROW(rowOf(bad).money("f"), ConversionError);
    }
}

TEST(Row, ReadsBooleansAndTimes) {
    for (const Value& yes :
         {Value(true), Value(int64_t{1}), Value(std::string("TRUE")), Value(std::string("t"))}) {
        EXPECT_TRUE(rowOf(yes).boolean("f"));
    }
    EXPECT_FALSE(rowOf(std::string("0")).boolean("f"));
    EXPECT_THROW(rowOf(std::string("maybe")).boolean("f"), ConversionError);

    const std::pair<const char*, DateTime> times[] = {
        {"2024-02-29 23:59:58", {2024, 2, 29, 23, 59, 58}},
        {"2024-02-29T23:59:58.123", {2024, 2, 29, 23, 59, 58}},
        {"2024-02-29 07:30", {2024, 2, 29, 7, 30, 0}},
        {"2024-02-29", {2024, 2, 29, 0, 0, 0}},
    };
    for (const auto& [text, time] : times) {
        EXPECT_EQ(rowOf(std::string(text)).dateTime("f"), time) << text;
    }
    for (const char* bad : {"29/02/2024", "2024-13-01", "2024-02-29 25:00", "2024-02-29x"}) {
        EXPECT_THROW(rowOf(std::string(bad)).dateTime("f"), ConversionError) << bad;
    }
}

TEST(Row, NullNamesTheFieldAndOrNullReadsGiveNothing) {
    const Row row(std::make_shared<const Columns>(std::vector<std::string>{"username"}), {Value{}});
    EXPECT_TRUE(row.isNull("USERNAME"));
    EXPECT_EQ(row.textOrNull("username"), std::nullopt);
    EXPECT_EQ(row.moneyOrNull("username"), std::nullopt);
    try {
        row.text("username");
        FAIL() << "no error";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "Field 'username' is NULL and cannot be read as text");
    }
}

TEST(Row, FindsColumnsWithoutCaseAndRefusesUnknownOnes) {
    const Row row(std::make_shared<const Columns>(std::vector<std::string>{"usrcode", "USRCODE"}),
                  {std::string("first"), std::string("second")});
    EXPECT_EQ(row.text("UsrCode"), "first");
    EXPECT_TRUE(row.has("USRCODE"));
    EXPECT_FALSE(row.has("usrname"));
    EXPECT_THROW(row.value("usrname"), Error);
    EXPECT_EQ(row.columnNames().size(), 2u);
}

TEST(Row, ReadsByPositionAsByName) {
    const Row row(
        std::make_shared<const Columns>(std::vector<std::string>{"code", "amount", "gone"}),
        {std::string("101"), Money::parse("12.5"), Value{}});
    const size_t amount = row.columnIndex("AMOUNT");
    EXPECT_EQ(amount, 1u);
    EXPECT_EQ(row.money(amount), row.money("amount"));
    EXPECT_EQ(row.integer(size_t{0}), 101);
    EXPECT_EQ(row.textOrNull(2), std::nullopt);
    EXPECT_THROW(row.value(3), Error);
    EXPECT_THROW(row.columnIndex("missing"), Error);
    try {
        row.text(2);
        FAIL() << "a NULL was read as text";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "Field 'gone' is NULL and cannot be read as text");
    }
}

TEST(ResultSet, FindsColumnPositionsWithoutCase) {
    ResultSet result;
    result.columns = {"montid", "Money"};
    EXPECT_EQ(result.columnIndex("MONEY"), 1u);
    EXPECT_THROW(result.columnIndex("lcode"), Error);
}

}  // namespace
}  // namespace db
