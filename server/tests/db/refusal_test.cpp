#include "db/refusal.h"

#include <gtest/gtest.h>

namespace db {
namespace {

using Kind = Refusal::Kind;

// The engines' own words for the same refusals; SQLite's have no state.
TEST(Refusal, ReadsTheRuleAndTheFieldFromEachEnginesText) {
    const struct {
        const char* text;
        const char* state;
        Kind kind;
        const char* table;
        const char* column;
    } cases[] = {
        {"UNIQUE constraint failed: employees.code", "", Kind::Duplicate, "employees", "code"},
        {"UNIQUE constraint failed: payment.montid, payment.code", "", Kind::Duplicate, "payment",
         "montid"},
        {"NOT NULL constraint failed: datalist.cstat", "", Kind::Missing, "datalist", "cstat"},
        {"string or blob too big", "", Kind::TooLong, "", ""},
        {"CHECK constraint failed: positive", "", Kind::Other, "", ""},
        {"[23505] ERROR: duplicate key value violates unique constraint \"employees_pkey\"\n"
         "DETAIL: Key (code)=(100001) already exists.",
         "23505", Kind::Duplicate, "employees", "code"},
        {"[23505] ERROR: duplicate key value violates unique constraint \"ux_employees_code\"",
         "23505", Kind::Duplicate, "employees", ""},
        {"[23502] ERROR: null value in column \"cstat\" of relation \"datalist\" violates "
         "not-null constraint",
         "23502", Kind::Missing, "datalist", "cstat"},
        {"[22001] ERROR: value too long for type character varying(5)", "22001", Kind::TooLong, "",
         ""},
        {"[22003] ERROR: numeric field overflow", "22003", Kind::OutOfRange, "", ""},
        {"[23000] [FreeTDS][SQL Server]Violation of PRIMARY KEY constraint 'PK_employees'. Cannot "
         "insert duplicate key in object 'dbo.employees'. The duplicate key value is (100001).",
         "23000", Kind::Duplicate, "employees", ""},
        {"[23000] [FreeTDS][SQL Server]Cannot insert the value NULL into column 'cstat', table "
         "'salary.dbo.datalist'; column does not allow nulls. INSERT fails.",
         "23000", Kind::Missing, "datalist", "cstat"},
        {"[22001] [FreeTDS][SQL Server]String or binary data would be truncated in table "
         "'salary.dbo.employees', column 'name'. Truncated value: 'x'.",
         "22001", Kind::TooLong, "employees", "name"},
        {"[P0001] ERROR: not in this month", "P0001", Kind::Other, "", ""},
    };
    for (const auto& c : cases) {
        const Refusal refusal = refusalOf(c.text, c.state);
        EXPECT_EQ(refusal.kind, c.kind) << c.text;
        EXPECT_EQ(refusal.table, c.table) << c.text;
        EXPECT_EQ(refusal.column, c.column) << c.text;
    }
}

}  // namespace
}  // namespace db
