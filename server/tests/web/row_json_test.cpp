#include "web/row_json.h"

#include <gtest/gtest.h>

#include "support/test_databases.h"

namespace {

using RowJsonTest = db::test::EngineTest;

// The same fields come out under the same names and kinds on every engine.
TEST_P(RowJsonTest, FieldsKeepTheirNamesAndAmountsStayExact) {
    createTable("id {id}, code {text}, amount {money}, n {int}, at {time}");
    execute("INSERT INTO T (code, amount, n, at) VALUES (:c, :a, :n, :t)",
            {{"c", std::string("ก01")},
             {"a", db::Money::parse("1234.5")},
             {"n", int64_t{7}},
             {"t", db::DateTime{2026, 12, 13, 8, 5, 0}}});
    execute("INSERT INTO T (code, amount, n, at) VALUES (NULL, :a, NULL, NULL)",
            {{"a", db::Money::parse("0.1")}});
    execute("INSERT INTO T (code, amount, n, at) VALUES ('x', :a, 0, NULL)",
            {{"a", db::Money::parse("-99999999.9999")}});

    web::RowJson json({"Code", "amount", "N", "at"});
    auto rows = json.all(query("SELECT code AS Code, amount, n AS N, at FROM T ORDER BY id"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], nlohmann::json::parse(
                           R"({"Code":"ก01","amount":"1234.5","N":7,"at":"2026-12-13 08:05:00"})"));
    EXPECT_EQ(rows[1], nlohmann::json::parse(R"({"Code":null,"amount":"0.1","N":null,"at":null})"));
    EXPECT_EQ(rows[2]["amount"], "-99999999.9999");
}

TEST_P(RowJsonTest, AnUnknownFieldIsAnError) {
    createTable("id {id}, code {text}");
    execute("INSERT INTO T (code) VALUES ('a')");
    web::RowJson json({"missing"});
    EXPECT_THROW(json.all(query("SELECT code FROM T")), std::exception);
}

INSTANTIATE_TEST_SUITE_P(Engines, RowJsonTest,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
