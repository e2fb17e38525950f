#include "db/dialect.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace db {
namespace {

TEST(Dialect, EngineSpecificPieces) {
    struct Case {
        Engine engine;
        const char* insert;
        const char* yes;
        const char* no;
        const char* held;  // after the table
        const char* forUpdate;
    };
    const Case cases[] = {
        {Engine::SqlServer,
         "INSERT INTO t (a) VALUES (?); SELECT CAST(SCOPE_IDENTITY() AS BIGINT) AS id", "1", "0",
         " WITH (UPDLOCK, ROWLOCK)", ""},
        {Engine::PostgreSQL, "INSERT INTO t (a) VALUES (?) RETURNING id", "TRUE", "FALSE", "",
         " FOR UPDATE"},
        {Engine::SQLite, "INSERT INTO t (a) VALUES (?) RETURNING id", "1", "0", "", ""},
    };
    for (const Case& c : cases) {
        const Dialect dialect(c.engine);
        EXPECT_EQ(dialect.insertReturningId("INSERT INTO t (a) VALUES (?)", "id"), c.insert);
        EXPECT_EQ(dialect.boolean(true), c.yes);
        EXPECT_EQ(dialect.boolean(false), c.no);
        EXPECT_EQ(dialect.heldRows(), c.held);
        EXPECT_EQ(dialect.forUpdate(), c.forUpdate);
    }
}

TEST(Dialect, LimitsRows) {
    struct Case {
        Engine engine;
        const char* select;
        const char* limited;
    };
    const Case cases[] = {
        {Engine::SqlServer, "SELECT a FROM t", "SELECT TOP (5) a FROM t"},
        {Engine::SqlServer, "select distinct a from t", "select distinct TOP (5) a from t"},
        {Engine::SqlServer, "  SELECT\n  *", "  SELECT\n  TOP (5) *"},
        {Engine::SqlServer, "SELECT distinctive FROM t", "SELECT TOP (5) distinctive FROM t"},
        {Engine::PostgreSQL, "SELECT a FROM t ORDER BY a", "SELECT a FROM t ORDER BY a LIMIT 5"},
        {Engine::SQLite, "SELECT a FROM t", "SELECT a FROM t LIMIT 5"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Dialect(c.engine).limit(c.select, 5), c.limited);
    }
    EXPECT_THROW(Dialect(Engine::SqlServer).limit("WITH x AS (SELECT 1) SELECT * FROM x", 5),
                 std::invalid_argument);
}

}  // namespace
}  // namespace db
