#pragma once
// Scratch databases for the tests that talk to a real engine.
//
// SQLite always runs, on a temporary file. PostgreSQL runs when SALARY_TEST_PG describes a
// server, e.g. "host=127.0.0.1;port=55432;database=salary_test;user=salary;password=salary"
// (scripts/pg-test-cluster.sh starts one that matches this example): through libpq, or, when
// SALARY_TEST_PG_ODBC names an ODBC driver ("PostgreSQL Unicode"), through that driver and the
// ODBC engine that SQL Server's path uses.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "db/connection.h"

namespace db::test {

// SALARY_TEST_PG parsed, with SALARY_TEST_PG_ODBC as its ODBC driver; nothing when it is unset.
std::optional<ConnectionSettings> postgresFromEnvironment();

// Every test gets its own connection and its own scratch table, dropped afterwards.
class EngineTest : public testing::TestWithParam<Engine> {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Creates the scratch table from a column list written with portable type names:
    // {id} generated key, {int}, {money}, {text}, {blob}, {time}, {flag}.
    void createTable(const std::string& columns);
    // Runs `sql` with "T" replaced by the scratch table's name.
    ResultSet query(const std::string& sql, const Params& params = {});
    int64_t execute(const std::string& sql, const Params& params = {});
    int64_t insertReturningId(const std::string& sql, const Params& params = {});
    // A second connection to the same database, to see what the first has committed.
    std::unique_ptr<Connection> connectAgain() const;

    std::unique_ptr<Connection> db;
    std::string table;

  private:
    std::string withTable(const std::string& sql) const;
    ConnectionSettings settings_;
    std::string sqlitePath_;
    bool created_ = false;
};

std::string engineName(const testing::TestParamInfo<Engine>& info);

}  // namespace db::test
