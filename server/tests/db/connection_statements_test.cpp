// Statements, parameters and errors on each engine.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_databases.h"

namespace db::test {
namespace {

using Statements = EngineTest;

TEST_P(Statements, ParameterUsedTwiceBindsTwice) {
    createTable("id {id}, name {text}, code {text}");
    execute("INSERT INTO T (name, code) VALUES (:v, :V)", {{"v", "same"}});
    const Row row =
        query("SELECT name, code FROM T WHERE name = :v AND code = :v", {{"v", "same"}}).rows.at(0);
    EXPECT_EQ(row.text("code"), "same");
}

TEST_P(Statements, QuotesAndCommentMarksInValuesStayData) {
    createTable("id {id}, name {text}");
    const std::string hostile = "O'Brien'; DROP TABLE T; -- :name /* */";
    execute("INSERT INTO T (name) VALUES (:name)", {{"name", hostile}});
    const ResultSet rows = query("SELECT name FROM T");
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].text("name"), hostile);
}

TEST_P(Statements, ColumnNamesMatchWithoutCase) {
    createTable("id {id}, usrcode {text}");
    execute("INSERT INTO T (usrcode) VALUES (:c)", {{"c", "U01"}});
    const Row row = query("SELECT usrcode AS USRCODE, id AS Id FROM T").rows.at(0);
    for (const char* name : {"USRCODE", "usrcode", "UsrCode"}) EXPECT_EQ(row.text(name), "U01");
    EXPECT_TRUE(row.has("ID"));
    EXPECT_THROW(row.value("usrname"), Error);
}

TEST_P(Statements, LastInsertIdIsTheGeneratedKey) {
    createTable("id {id}, name {text}");
    execute("INSERT INTO T (name) VALUES ('first')");
    const int64_t first = db->lastInsertId();
    execute("INSERT INTO T (name) VALUES ('second')");
    const int64_t second = db->lastInsertId();
    EXPECT_GT(second, first);
    const Row row = query("SELECT id FROM T WHERE name = 'second'").rows.at(0);
    EXPECT_EQ(row.integer("id"), second);
}

TEST_P(Statements, ExecuteCountsChangedRows) {
    createTable("id {id}, n {int}");
    for (int64_t n : {1, 2, 3}) EXPECT_EQ(execute("INSERT INTO T (n) VALUES (:n)", {{"n", n}}), 1);
    EXPECT_EQ(execute("UPDATE T SET n = n + 10 WHERE n >= :min", {{"min", int64_t{2}}}), 2);
    EXPECT_EQ(execute("DELETE FROM T WHERE n = :n", {{"n", int64_t{99}}}), 0);
}

TEST_P(Statements, SharedSqlBehavesAlike) {
    createTable("id {id}, name {text}, code {text}, flag {flag}");
    for (const char* name : {"b  ", "a  ", "c  "}) {
        execute("INSERT INTO T (name, code, flag) VALUES (:name, '42', :flag)",
                {{"name", name}, {"flag", std::string(name) != "c  "}});
    }
    const Dialect& dialect = db->dialect();
    const ResultSet rows = query(dialect.limit(
        "SELECT RTRIM(name) AS r, CAST(code AS INTEGER) AS n, CONCAT(RTRIM(name), '-', code) AS c "
        "FROM T WHERE flag = " +
            dialect.boolean(true) + " ORDER BY name",
        1));
    ASSERT_EQ(rows.rows.size(), 1u);
    EXPECT_EQ(rows.rows[0].text("r"), "a");
    EXPECT_EQ(rows.rows[0].integer("n"), 42);
    EXPECT_EQ(rows.rows[0].text("c"), "a-42");
}

TEST_P(Statements, EngineErrorsCarryTheEnginesText) {
    try {
        db->query("SELECT * FROM no_such_table_here");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("no_such_table_here"), std::string::npos) << e.what();
    }
    EXPECT_THROW(db->query("SELECT :missing AS m", {{"other", int64_t{1}}}), Error);
}

// A write whose values the engine refuses is told apart from every other failure: its text is
// for the user, the others' for the log.
TEST_P(Statements, RefusedValuesAreToldApartFromFailures) {
    createTable("code {text} NOT NULL, short VARCHAR(3)");
    execute("CREATE UNIQUE INDEX " + table + "_code ON " + table + " (code)");
    execute("INSERT INTO T (code) VALUES ('a')");
    const struct {
        const char* sql;
        bool refusal;
        Refusal::Kind kind = Refusal::Kind::Other;
    } cases[] = {
        {"INSERT INTO T (code) VALUES ('a')", true, Refusal::Kind::Duplicate},
        {"INSERT INTO T (code) VALUES (NULL)", true, Refusal::Kind::Missing},
        {"INSERT INTO T (cod) VALUES ('b')", false},  // no such column
        {"INSERT INTO no_such_table (code) VALUES ('b')", false},
    };
    for (const auto& c : cases) {
        try {
            execute(c.sql);
            ADD_FAILURE() << "no error: " << c.sql;
        } catch (const RefusedValues& e) {
            EXPECT_TRUE(c.refusal) << c.sql << ": " << e.what();
            // Each engine's own words read as the same rule on the same column.
            EXPECT_EQ(e.refusal().kind, c.kind) << e.what();
            EXPECT_EQ(e.refusal().column, "code") << e.what();
        } catch (const Error& e) {
            EXPECT_FALSE(c.refusal) << c.sql << ": " << e.what();
        }
    }
    // Only PostgreSQL holds a text to its column's width.
    if (GetParam() == Engine::PostgreSQL) {
        EXPECT_THROW(execute("INSERT INTO T (code, short) VALUES ('c', 'long')"), RefusedValues);
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, Statements, testing::Values(Engine::SQLite, Engine::PostgreSQL),
                         engineName);

TEST(Connect, MissingSqliteFileIsAnErrorAndStaysMissing) {
    ConnectionSettings settings;
    settings.engine = Engine::SQLite;
    settings.database = testing::TempDir() + "salary_no_such_database.db";
    EXPECT_THROW(connect(settings), Error);
    EXPECT_FALSE(std::filesystem::exists(settings.database));
}

TEST(Connect, RefusedPostgresPortIsAnError) {
    ConnectionSettings settings;
    settings.engine = Engine::PostgreSQL;
    settings.server = "127.0.0.1";
    settings.port = 1;
    settings.database = "salary_test";
    settings.user = "salary";
    settings.password = "salary";
    try {
        connect(settings);
        FAIL() << "connected to a closed port";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot connect to PostgreSQL"), std::string::npos)
            << e.what();
    }
}

}  // namespace
}  // namespace db::test
