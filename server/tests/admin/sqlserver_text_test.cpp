// The SQL Server text checked against a hand-checked copy (sqlserver_statements.sql beside
// this file), since no SQL Server runs here to try it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "admin/check_catalogue.h"
#include "admin/schema.h"
#include "admin/upgrade.h"
#include "db/dialect.h"

namespace {

// The statements of the copy: text up to each line "GO", without the "--" note lines.
std::vector<std::string> checkedStatements() {
    std::ifstream file(std::filesystem::path(__FILE__).parent_path() / "sqlserver_statements.sql");
    std::vector<std::string> statements;
    std::string statement;
    for (std::string line; std::getline(file, line);) {
        if (line.starts_with("--")) continue;
        if (line != "GO") {
            statement += (statement.empty() ? "" : "\n") + line;
            continue;
        }
        statements.push_back(statement);
        statement.clear();
    }
    return statements;
}

std::vector<std::string> sentStatements() {
    const db::Dialect dialect(db::Engine::SqlServer);
    std::vector<std::string> statements = {
        dialect.limit("SELECT code, name FROM employees ORDER BY code", 50),
        dialect.limit("SELECT DISTINCT montid FROM payment ORDER BY montid DESC", 1),
        dialect.insertReturningId(
            "INSERT INTO payment (montid, code, lcode, money) VALUES (:montid, :code, :lcode, "
            ":money)",
            "id"),
        "SELECT code FROM datalist WHERE cstat = " + dialect.boolean(true),
        *dialect.lockTimeoutStatement(std::chrono::seconds(30)),
        dialect.statisticsStatement("employees"),
        "SELECT E.code FROM employees E" + dialect.heldRows() + " WHERE E.code = :code" +
            dialect.forUpdate(),
        *dialect.explicitIds("payment", true),
    };
    for (std::string& statement : admin::splitStatements(admin::schemaSql(db::Engine::SqlServer)))
        statements.push_back(std::move(statement));
    for (std::string& statement : admin::upgradeStatements(db::Engine::SqlServer))
        statements.push_back(std::move(statement));
    for (std::string& statement : admin::catalogueStatements(db::Engine::SqlServer))
        statements.push_back(std::move(statement));
    return statements;
}

TEST(SqlServerText, MatchesTheHandCheckedStatements) {
    const std::vector<std::string> checked = checkedStatements(), sent = sentStatements();
    ASSERT_FALSE(checked.empty()) << "sqlserver_statements.sql is missing";
    for (size_t i = 0; i < std::min(checked.size(), sent.size()); ++i)
        EXPECT_EQ(sent[i], checked[i]) << "statement " << i + 1;
    EXPECT_EQ(sent.size(), checked.size());
}

}  // namespace
