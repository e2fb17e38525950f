// Many rows of every kind of value, NULLs among them, and long values read whole, as the engines
// fetch them (SQL Server's ODBC in blocks of bound buffers, PostgreSQL from libpq's results):
// each result has the same rows on SQLite as a reference.
#include <gtest/gtest.h>

#include "db/transaction.h"
#include "support/test_databases.h"

namespace db::test {
namespace {

using FetchedRows = EngineTest;

std::string thaiName(int n) {
    return "สมชาย " + std::to_string(n);
}

struct Fields {
    int64_t n;
    std::optional<Money> amount;
    std::optional<std::string> name;
    std::optional<DateTime> at;
    std::optional<bool> flag;
    bool operator==(const Fields&) const = default;
};

Fields fieldsOf(int n) {
    return {n, n % 3 == 0 ? std::nullopt : std::optional(Money::fromUnits(n * 12345 - 7)),
            n % 5 == 0 ? std::nullopt : std::optional(thaiName(n)),
            n % 7 == 0
                ? std::nullopt
                : std::optional(DateTime{2000 + n % 30, 1 + n % 12, 1 + n % 28, n % 24, 0, n % 60}),
            n % 11 == 0 ? std::nullopt : std::optional(n % 2 == 0)};
}

template <class T>
Value orNull(const std::optional<T>& value) {
    return value ? Value(*value) : Value{};
}

// More rows than one block holds, each column NULL in rows of its own.
TEST_P(FetchedRows, BlocksOfRowsKeepEachValueAndNullInItsRow) {
    createTable("id {id}, n {int}, amount {money}, name VARCHAR(40), at {time}, flag {flag}");
    constexpr int kRows = 1500;
    Transaction transaction(*db);
    Statement insert = db->prepare("INSERT INTO " + table +
                                   " (n, amount, name, at, flag) VALUES (:n, :a, :t, :at, :f)");
    for (int n = 0; n < kRows; ++n) {
        const Fields f = fieldsOf(n);
        insert.execute({{"n", f.n},
                        {"a", orNull(f.amount)},
                        {"t", orNull(f.name)},
                        {"at", orNull(f.at)},
                        {"f", orNull(f.flag)}});
    }
    transaction.commit();

    int seen = 0;
    db->forEach("SELECT n, amount, name, at, flag FROM " + table + " ORDER BY n",
                [&](const Row& r) {
                    const Fields read{r.integer(0), r.moneyOrNull(1), r.textOrNull(2),
                                      r.isNull(3) ? std::nullopt : std::optional(r.dateTime(3)),
                                      r.isNull(4) ? std::nullopt : std::optional(r.boolean(4))};
                    EXPECT_TRUE(read == fieldsOf(seen)) << "row " << seen;
                    ++seen;
                });
    EXPECT_EQ(seen, kRows);
}

// PostgreSQL's varchar without a length is described with 255 characters (a buffer of 1021
// bytes), which its values may exceed; here some rows of each block do.
TEST_P(FetchedRows, TextLongerThanItsDescribedSizeComesBackWhole) {
    createTable("id {id}, t {text}");
    std::vector<std::string> texts;
    for (int n = 0; n < 600; ++n)
        texts.push_back(std::string(1000 + n % 60 * 10, char('a' + n % 26)) + "ก");
    Transaction transaction(*db);
    Statement insert = db->prepare("INSERT INTO " + table + " (t) VALUES (:t)");
    for (const std::string& text : texts) insert.execute({{"t", text}});
    transaction.commit();

    const ResultSet back = query("SELECT CAST(t AS VARCHAR) AS v, id FROM T ORDER BY id");
    ASSERT_EQ(back.rows.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) EXPECT_EQ(back.rows[i].text(0), texts[i]) << i;
}

// A picture between short columns: the row is fetched alone and the picture read whole.
TEST_P(FetchedRows, LongBinaryBetweenShortColumnsComesBackWhole) {
    createTable("id {id}, code VARCHAR(6), picture {blob}, name VARCHAR(40)");
    Bytes picture(300 * 1024);
    for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<unsigned char>(i * 31);
    const Value pictures[] = {picture, Value{}, Bytes{0, 255}, picture};
    for (size_t i = 0; i < std::size(pictures); ++i) {
        execute("INSERT INTO T (code, picture, name) VALUES (:c, :p, :n)",
                {{"c", std::to_string(i)}, {"p", pictures[i]}, {"n", thaiName(int(i))}});
    }
    const ResultSet back = query("SELECT code, picture, name FROM T ORDER BY id");
    ASSERT_EQ(back.rows.size(), std::size(pictures));
    for (size_t i = 0; i < std::size(pictures); ++i) {
        EXPECT_EQ(back.rows[i].text(0), std::to_string(i));
        EXPECT_EQ(back.rows[i].value(1), pictures[i]) << i;
        EXPECT_EQ(back.rows[i].text(2), thaiName(int(i)));
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, FetchedRows, testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         engineName);

}  // namespace
}  // namespace db::test
