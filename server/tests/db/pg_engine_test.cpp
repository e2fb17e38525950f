// What is PostgreSQL's own through libpq: its markers, the kinds of value its types become, its
// prepared statements, its timeout and transaction rules, and its connection settings.
#include <gtest/gtest.h>

#include "db/transaction.h"
#include "support/test_databases.h"

namespace db::test {
namespace {

using namespace std::chrono_literals;

using PostgresEngine = EngineTest;

// "?" is a marker only outside literals, quoted names and comments, once or prepared.
TEST_P(PostgresEngine, QuestionMarksInQuotesAndCommentsAreNoMarkers) {
    createTable("\"why?\" {text}, n {int}");
    const std::string select = "SELECT '?' AS q, \"why?\" AS w /* ? */ FROM " + table +
                               " WHERE n = :n -- ?\n AND \"why?\" = :w";
    execute("INSERT INTO T (\"why?\", n) VALUES (:w, :n)", {{"w", "a?"}, {"n", int64_t{1}}});
    const Params params{{"n", int64_t{1}}, {"w", "a?"}};
    for (const ResultSet& result : {db->query(select, params), db->prepare(select).query(params)}) {
        ASSERT_EQ(result.rows.size(), 1u);
        EXPECT_EQ(result.rows[0].text("q"), "?");
        EXPECT_EQ(result.rows[0].text("w"), "a?");
    }
}

TEST_P(PostgresEngine, EachTypeBecomesTheKindOfValueTheOtherEnginesGive) {
    db->execute("SET TimeZone = 'UTC'");
    const struct {
        const char* expression;
        Value value;
    } cases[] = {
        {"CAST(-7 AS SMALLINT)", int64_t{-7}},
        {"CAST(2147483647 AS INTEGER)", int64_t{2147483647}},
        {"CAST(-9223372036854775808 AS BIGINT)", INT64_MIN},
        {"CAST(1.23456 AS NUMERIC)", Money::parse("1.2346")},
        {"CAST(-922337203685477.5807 AS NUMERIC(19,4))", Money::parse("-922337203685477.5807")},
        // Beyond Money, or no number at all: the server's text.
        {"CAST(922337203685477.5808 AS NUMERIC)", "922337203685477.5808"},
        {"CAST('NaN' AS NUMERIC)", "NaN"},
        {"TRUE", true},
        {"FALSE", false},
        {"CAST('2024-02-29' AS DATE)", DateTime{2024, 2, 29}},
        {"CAST('2024-02-29 23:59:58.999' AS TIMESTAMP)", DateTime{2024, 2, 29, 23, 59, 58}},
        {"CAST('2024-02-29 01:02:03+07' AS TIMESTAMPTZ)", DateTime{2024, 2, 28, 18, 2, 3}},
        {"CAST('infinity' AS TIMESTAMP)", DateTime{9999, 12, 31, 23, 59, 59}},
        {"CAST('\\x00ff0a' AS BYTEA)", Bytes{0x00, 0xff, 0x0a}},
        {"CAST('' AS BYTEA)", Bytes{}},
        {"CAST('ab' AS CHAR(4))", "ab  "},
        {"CAST(0.5 AS DOUBLE PRECISION)", "0.5"},
        {"CAST('01:02:03' AS TIME)", "01:02:03"},
        {"'ก'", "ก"},
    };
    for (const auto& c : cases) {
        const std::string sql = std::string("SELECT ") + c.expression + " AS v";
        EXPECT_EQ(db->query(sql).rows.at(0).value(0), c.value) << c.expression;
    }
}

// A prepared statement binds its bytes in binary, to a type the server inferred.
TEST_P(PostgresEngine, PreparedBytesKeepEveryByte) {
    createTable("id {id}, data {blob}");
    Statement insert = db->prepare("INSERT INTO " + table + " (data) VALUES (:d)");
    const Value values[] = {Bytes{0, 0, 1, 0}, Bytes{}, Value{}, Bytes{'\\', 'x', 0xff}};
    for (const Value& value : values) insert.execute({{"d", value}});
    const ResultSet back = query("SELECT data FROM T ORDER BY id");
    ASSERT_EQ(back.rows.size(), std::size(values));
    for (size_t i = 0; i < std::size(values); ++i) EXPECT_EQ(back.rows[i].value(0), values[i]) << i;
}

TEST_P(PostgresEngine, PreparedStatementIsFreedWithItsStatement) {
    const auto prepared = [&] {
        return db->query("SELECT COUNT(*) AS n FROM pg_prepared_statements").rows.at(0).integer(0);
    };
    const int64_t before = prepared();
    {
        Statement statement = db->prepare("SELECT CAST(:n AS INTEGER) AS n");
        EXPECT_EQ(statement.query({{"n", "1"}}).rows.at(0).integer(0), 1);
        EXPECT_EQ(prepared(), before + 1);
    }
    EXPECT_EQ(prepared(), before);
}

// A failed statement spoils the whole transaction on PostgreSQL: committing it is an error, not
// a silent rollback.
TEST_P(PostgresEngine, CommitAfterAFailedStatementFails) {
    createTable("n {int} PRIMARY KEY");
    {
        Transaction transaction(*db);
        execute("INSERT INTO T (n) VALUES (1)");
        EXPECT_THROW(execute("INSERT INTO T (n) VALUES (1)"), RefusedValues);
        try {
            transaction.commit();
            FAIL() << "committed a failed transaction";
        } catch (const Error& e) {
            EXPECT_TRUE(std::string(e.what()).starts_with("Commit failed: ")) << e.what();
        }
    }
    execute("INSERT INTO T (n) VALUES (2)");
    EXPECT_EQ(query("SELECT SUM(n) AS s FROM T").rows.at(0).integer(0), 2);
}

// A SET inside a transaction that rolls back is undone with it.
TEST_P(PostgresEngine, TimeoutSetInARolledBackTransactionStillHolds) {
    {
        Transaction abandoned(*db);
        db->setStatementTimeout(1s);
        db->query("SELECT 1 AS n");
    }
    EXPECT_THROW(db->query("SELECT pg_sleep(3)"), TimeoutError);
}

TEST_P(PostgresEngine, SettingsAreNeverReadAsOtherSettings) {
    ConnectionSettings settings = *postgresFromEnvironment();
    const std::string database = settings.database;
    // As one conninfo string this would name the database; as a name, there is none such.
    settings.database = "dbname=" + database;
    EXPECT_THROW(connect(settings), Error);
    settings.database = database;
    settings.password = "not-the-password dbname=" + database;
    try {
        connect(settings);
        FAIL() << "connected with a wrong password";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()).find("not-the-password"), std::string::npos) << e.what();
    }
}

INSTANTIATE_TEST_SUITE_P(Postgres, PostgresEngine, testing::Values(Engine::PostgreSQL), engineName);

TEST(PostgresConnect, RefusedConnectionNamesTheServerButNotThePassword) {
    ConnectionSettings settings;
    settings.engine = Engine::PostgreSQL;
    settings.server = "127.0.0.1";
    settings.port = 1;
    settings.database = "salary";
    settings.user = "salary";
    settings.password = "Secret-8472";
    try {
        connect(settings);
        FAIL() << "connected to a closed port";
    } catch (const Error& e) {
        const std::string text = e.what();
        EXPECT_TRUE(text.starts_with("Cannot connect to PostgreSQL at 127.0.0.1:1: ")) << text;
        EXPECT_GT(text.size(), std::string("Cannot connect to PostgreSQL at 127.0.0.1:1: ").size());
        EXPECT_EQ(text.find("Secret-8472"), std::string::npos) << text;
    }
}

}  // namespace
}  // namespace db::test
