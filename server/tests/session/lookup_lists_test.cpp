#include "session/lookup_lists.h"

#include <gtest/gtest.h>

#include "support/ledger_database.h"

namespace {

class LookupLists : public testing::TestWithParam<db::Engine> {
  protected:
    void SetUp() override {
        if (!database.available()) GTEST_SKIP() << "SALARY_TEST_PG is not set";
    }
    void insert(const std::string& sql) { database.connection().execute(sql); }

    test::LedgerDatabase database{GetParam()};
};

TEST_P(LookupLists, ReadEachTableWholeWithCodesAndThaiNames) {
    insert("insert into SRposition (pcode, pname) values ('P01', 'นักวิชาการเงินและบัญชี')");
    insert("insert into SRposition (pcode, pname) values ('P02', NULL)");
    insert("insert into mdep (DEPCODE, DEPNAME) values ('D01', 'กองคลัง')");
    insert("insert into SRgroup (gcode, gname) values ('01', 'ข้าราชการ')");
    insert("insert into SRgroup (gcode, gname) values ('02', 'ลูกจ้างประจำ')");

    auto& connection = database.connection();
    auto positions = session::positions(connection);
    ASSERT_EQ(positions.size(), 2u);
    EXPECT_EQ(positions[0].code, "P01");
    EXPECT_EQ(positions[0].name, "นักวิชาการเงินและบัญชี");
    EXPECT_EQ(positions[1].name, "");
    auto departments = session::departments(connection);
    ASSERT_EQ(departments.size(), 1u);
    EXPECT_EQ(departments[0].name, "กองคลัง");
    EXPECT_EQ(session::dataGroups(connection).size(), 2u);
}

TEST_P(LookupLists, AreEmptyWhenTheTablesAre) {
    EXPECT_TRUE(session::positions(database.connection()).empty());
}

INSTANTIATE_TEST_SUITE_P(Engines, LookupLists,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
