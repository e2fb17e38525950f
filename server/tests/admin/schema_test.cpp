#include "admin/schema.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>

#include "support/temp_folder.h"
#include "support/test_databases.h"

namespace {

using Columns = std::vector<std::string>;

// Every column the server reads or writes, in read order.
const std::map<std::string, Columns>& expectedColumns() {
    static const std::map<std::string, Columns> columns = {
        {"employees",
         {"code",        "employid", "name",    "salary",    "positionid", "banknumber", "idcard",
          "taxid",       "address",  "dept",    "groupdata", "status",     "types",      "icare",
          "sortby",      "inserted", "updated", "insertBy",  "updateBy",   "sent",       "password",
          "LastConnect", "LastIp",   "picture", "rowver"}},
        {"payment",
         {"montid", "code", "lcode", "lname", "lsname", "money", "id", "banknumber", "inserted",
          "updated", "insertBy", "updateBy", "sent", "rowver"}},
        {"datalist",
         {"lcode", "lcase", "lname", "lsname", "cstat", "taxmark", "inserted", "updated",
          "insertBy", "updateBy", "sent", "rowver"}},
        {"musr",
         {"USRCODE", "USRNAME", "USRLOG", "USRPASS", "USRSTS", "groupdata", "LastConnect", "LastIp",
          "canreopen"}},
        {"SRtype", {"tcode", "tname"}},
        {"SRstatus", {"stcode", "stname"}},
        {"SRposition", {"pcode", "pname"}},
        {"SRgroup", {"gcode", "gname"}},
        {"mdep", {"DEPCODE", "DEPNAME"}},
        {"changelog",
         {"id", "changed", "usercode", "username", "clientip", "groupdata", "action", "rowkey",
          "montid", "oldvalues", "newvalues"}},
        {"taxcert", {"taxyear", "code", "certno", "groupdata"}},
        {"closedmonth", {"groupdata", "montid", "closed", "usercode", "username"}},
        {"closedemployees",
         {"montid", "code",   "employid", "name",    "salary",    "positionid", "banknumber",
          "idcard", "taxid",  "address",  "dept",    "groupdata", "status",     "types",
          "icare",  "sortby", "inserted", "updated", "insertBy",  "updateBy",   "sent"}},
        {"changekept", {"changeid", "keptrows", "restoredby"}},
        {"taxbands", {"fromyear", "fromincome", "rate", "rowver"}},
        {"taxparams", {"fromyear", "name", "amount", "cap", "rowver"}},
        {"taxprofile",
         {"taxyear", "code", "spouse", "childyears", "parents", "lifeins", "healthins", "homeloan",
          "lastmonth", "rowver"}},
    };
    return columns;
}

std::string firstWord(const std::string& line) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    return word;
}

// Table name -> column names, read from the CREATE TABLE statements of a schema.
std::map<std::string, Columns> declaredColumns(std::string_view sql) {
    std::map<std::string, Columns> tables;
    for (const std::string& statement : admin::splitStatements(sql)) {
        if (!statement.starts_with("CREATE TABLE ")) continue;
        std::istringstream lines(statement);
        std::string line;
        std::getline(lines, line);
        Columns& columns = tables[firstWord(line.substr(13))];
        while (std::getline(lines, line))
            if (line != ")" && !line.starts_with("CONSTRAINT")) columns.push_back(firstWord(line));
    }
    return tables;
}

TEST(AdminSchema, SplitsOneStatementPerSemicolonAtLineEnd) {
    auto statements = admin::splitStatements(
        "-- a comment; not a statement\n"
        "CREATE TABLE a (\n    x int\n);\n"
        "\n"
        "CREATE INDEX i ON a (x);   \n"
        "SELECT 'a;b' AS y\n");
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(statements[0], "CREATE TABLE a (\nx int\n)");
    EXPECT_EQ(statements[1], "CREATE INDEX i ON a (x)");
    EXPECT_EQ(statements[2], "SELECT 'a;b' AS y");
    EXPECT_TRUE(admin::splitStatements("-- only a comment\n\n").empty());
}

class AdminSchemaText : public testing::TestWithParam<db::Engine> {};

TEST_P(AdminSchemaText, DeclaresEveryColumnOfTheTablesInReadOrder) {
    auto declared = declaredColumns(admin::schemaSql(GetParam()));
    ASSERT_EQ(declared.size(), admin::kTables.size());
    for (const auto& [table, columns] : expectedColumns()) {
        ASSERT_TRUE(declared.contains(table)) << table;
        EXPECT_EQ(declared[table], columns) << table;
    }
}

TEST_P(AdminSchemaText, IndexesTheAccessPaths) {
    std::string sql(admin::schemaSql(GetParam()));
    for (const char* index :
         {"UX_employees_code ON employees (code)", "IX_employees_groupdata ON employees (groupdata",
          "IX_payment_montid ON payment (montid",
          "IX_payment_code_montid ON payment (code, montid)",
          "IX_payment_lcode_montid ON payment (lcode, montid)",
          "UX_datalist_lcode ON datalist (lcode)", "IX_musr_USRLOG ON musr (USRLOG)",
          "IX_changelog_groupdata_montid ON changelog (groupdata, montid, id)",
          "UX_taxcert_taxyear_certno ON taxcert (taxyear, certno)",
          "IX_closedemployees_month ON closedemployees (montid, groupdata, code)",
          "IX_closedemployees_code ON closedemployees (code, montid)"})
        EXPECT_NE(sql.find(index), std::string::npos) << index;
}

INSTANTIATE_TEST_SUITE_P(Engines, AdminSchemaText,
                         testing::Values(db::Engine::SqlServer, db::Engine::PostgreSQL,
                                         db::Engine::SQLite),
                         db::test::engineName);

TEST(AdminSchema, CreatesTheTablesOnSqlite) {
    test::TempFolder folder;
    db::ConnectionSettings settings;
    settings.engine = db::Engine::SQLite;
    settings.database = (folder.path() / "ledger.db").string();
    settings.create = true;
    auto connection = db::connect(settings);
    EXPECT_TRUE(admin::existingTables(*connection).empty());

    admin::createTables(*connection);

    EXPECT_EQ(admin::existingTables(*connection).size(), admin::kTables.size());
    for (const auto& [table, columns] : expectedColumns()) {
        std::string list;
        for (const std::string& column : columns) list += (list.empty() ? "" : ", ") + column;
        EXPECT_NO_THROW(connection->query("SELECT " + list + " FROM " + table)) << table;
    }
    // The generated id and the required status are the database's, not the caller's.
    EXPECT_GT(connection->insertReturningId(
                  "INSERT INTO payment (montid, code, lcode) VALUES ('202601', '1', '101')"),
              0);
    EXPECT_THROW(connection->execute("INSERT INTO datalist (lcode) VALUES ('101')"), db::Error);
}

}  // namespace
