#include "db/value.h"

#include <gtest/gtest.h>

namespace db {
namespace {

TEST(DateTime, IsoTextIsZeroPadded) {
    EXPECT_EQ((DateTime{2024, 2, 9, 8, 5, 3}.toIso()), "2024-02-09 08:05:03");
    EXPECT_EQ((DateTime{}.toIso()), "0000-00-00 00:00:00");
}

TEST(DateTime, NowIsAPlausibleLocalTime) {
    const DateTime now = DateTime::now();
    EXPECT_GE(now.year, 2024);
    EXPECT_TRUE(now.month >= 1 && now.month <= 12 && now.day >= 1 && now.day <= 31);
    EXPECT_TRUE(now.hour < 24 && now.minute < 60 && now.second <= 60);
}

}  // namespace
}  // namespace db
