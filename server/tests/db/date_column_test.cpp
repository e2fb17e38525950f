#include "db/date_column.h"

#include <gtest/gtest.h>

namespace db {
namespace {

TEST(DateColumn, TheDayAsEachEngineStoresADate) {
    const DateTime afternoon{2025, 7, 5, 14, 30, 59};
    EXPECT_EQ(dateColumnValue(Engine::SQLite, afternoon), Value(std::string("2025-07-05")));
    for (Engine engine : {Engine::PostgreSQL, Engine::SqlServer})
        EXPECT_EQ(dateColumnValue(engine, afternoon), Value(DateTime{2025, 7, 5, 0, 0, 0}));
}

}  // namespace
}  // namespace db
