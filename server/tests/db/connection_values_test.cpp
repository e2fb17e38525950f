// Values that make the round trip through each engine unchanged.
#include <gtest/gtest.h>

#include "support/test_databases.h"

namespace db::test {
namespace {

using ValueRoundTrip = EngineTest;

TEST_P(ValueRoundTrip, ThaiTextShortAndLong) {
    createTable("id {id}, name {text}");
    std::string longText;
    for (int i = 0; i < 20000; ++i) longText += "ค่าจ้าง " + std::to_string(i) + "; ";
    for (const std::string& text : {std::string("นายสมชาย ใจดี"), std::string(), longText}) {
        execute("INSERT INTO T (name) VALUES (:name)", {{"name", text}});
        const ResultSet found = query("SELECT name FROM T WHERE name = :name", {{"name", text}});
        ASSERT_EQ(found.rows.size(), 1u);
        EXPECT_EQ(found.rows[0].text("name"), text);
    }
}

TEST_P(ValueRoundTrip, MoneyStaysExact) {
    createTable("id {id}, amount {money}");
    for (int i = 0; i < 10; ++i) {
        execute("INSERT INTO T (amount) VALUES (:amount)", {{"amount", Money::parse("0.1")}});
    }
    const ResultSet sum = query("SELECT SUM(amount) AS total, COUNT(*) AS n FROM T");
    EXPECT_EQ(sum.rows[0].money("total"), Money::parse("1"));
    EXPECT_EQ(sum.rows[0].integer("n"), 10);

    execute("DELETE FROM T");
    // SQLite holds amounts as doubles, exact below 2^39; the decimal engines hold all of Money.
    const char* largest =
        GetParam() == Engine::SQLite ? "549755813887.9999" : "922337203685477.5807";
    const Money extremes[] = {Money::parse("-1234.5678"), Money::parse("-0.0001"),
                              Money::parse("0.0001"),     Money::parse("123456789.1234"),
                              Money::parse(largest),      Money() - Money::parse(largest)};
    for (Money amount : extremes) {
        const int64_t id =
            insertReturningId("INSERT INTO T (amount) VALUES (:amount)", {{"amount", amount}});
        const ResultSet back = query("SELECT amount FROM T WHERE id = :id", {{"id", id}});
        EXPECT_EQ(back.rows[0].money("amount"), amount) << amount.toDecimal();
    }
}

TEST_P(ValueRoundTrip, BytesOfAnySize) {
    createTable("id {id}, data {blob}");
    for (size_t size : {size_t{0}, size_t{1}, size_t{200 * 1024}}) {
        Bytes data(size);
        for (size_t i = 0; i < size; ++i)
            data[i] = static_cast<unsigned char>(i * 7);  // 0x00..0xFF
        const int64_t id =
            insertReturningId("INSERT INTO T (data) VALUES (:data)", {{"data", data}});
        const ResultSet back = query("SELECT data FROM T WHERE id = :id", {{"id", id}});
        EXPECT_EQ(back.rows[0].bytes("data"), data) << size << " bytes";
    }
}

TEST_P(ValueRoundTrip, DateTimeAndBoolean) {
    createTable("id {id}, at {time}, flag {flag}");
    const DateTime leapDay{2024, 2, 29, 23, 59, 58};
    execute("INSERT INTO T (at, flag) VALUES (:at, :flag)", {{"at", leapDay}, {"flag", true}});
    execute("INSERT INTO T (at, flag) VALUES (:at, :flag)",
            {{"at", DateTime{1999, 12, 31, 0, 0, 0}}, {"flag", false}});
    const ResultSet later =
        query("SELECT at, flag FROM T WHERE at >= :from", {{"from", DateTime{2000, 1, 1}}});
    ASSERT_EQ(later.rows.size(), 1u);
    EXPECT_EQ(later.rows[0].dateTime("at"), leapDay);
    EXPECT_TRUE(later.rows[0].boolean("flag"));
}

TEST_P(ValueRoundTrip, NullInEveryTypeOfColumn) {
    createTable(
        "id {id}, n {int}, amount {money}, name {text}, data {blob}, at {time}, flag {flag}");
    execute("INSERT INTO T (n, amount, name, data, at, flag) VALUES (:n, :a, :t, :d, :at, :f)",
            {{"n", Value{}},
             {"a", Value{}},
             {"t", Value{}},
             {"d", Value{}},
             {"at", Value{}},
             {"f", Value{}}});
    const Row row = query("SELECT n, amount, name, data, at, flag FROM T").rows.at(0);
    for (const char* column : {"n", "amount", "name", "data", "at", "flag"}) {
        EXPECT_TRUE(row.isNull(column)) << column;
    }
    EXPECT_EQ(row.textOrNull("name"), std::nullopt);
    EXPECT_EQ(row.moneyOrNull("amount"), std::nullopt);
    EXPECT_THROW(row.money("amount"), ConversionError);
    try {
        row.text("name");
        FAIL() << "a NULL was read as text";
    } catch (const ConversionError& e) {
        EXPECT_STREQ(e.what(), "Field 'name' is NULL and cannot be read as text");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, ValueRoundTrip,
                         testing::Values(Engine::SQLite, Engine::PostgreSQL), engineName);

}  // namespace
}  // namespace db::test
