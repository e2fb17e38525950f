#include "web/byte_ranges.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Kind = web::RangeChoice::Kind;

TEST(ByteRanges, HonoursOneRangeAndNeverMore) {
    const struct {
        const char* header;
        uint64_t size;
        Kind kind;
        uint64_t first, last;
    } cases[] = {
        {"", 1000, Kind::Whole, 0, 0},
        {"bytes=0-99", 1000, Kind::Part, 0, 99},
        {"bytes=100-", 1000, Kind::Part, 100, 999},
        {"bytes=-100", 1000, Kind::Part, 900, 999},
        {"bytes=-5000", 1000, Kind::Part, 0, 999},
        {"bytes=900-5000", 1000, Kind::Part, 900, 999},
        {" Bytes=1-1 ", 1000, Kind::Part, 1, 1},
        {"bytes = 1-1", 1000, Kind::Whole, 0, 0},
        {"bytes=999-999", 1000, Kind::Part, 999, 999},
        {"bytes=1000-", 1000, Kind::Unsatisfiable, 0, 0},
        {"bytes=5000-6000", 1000, Kind::Unsatisfiable, 0, 0},
        {"bytes=-0", 1000, Kind::Unsatisfiable, 0, 0},
        {"bytes=0-", 0, Kind::Unsatisfiable, 0, 0},
        {"bytes=-1", 0, Kind::Unsatisfiable, 0, 0},
        {"bytes=0-0,0-0", 1000, Kind::Whole, 0, 0},
        {"bytes=0-,0-,0-", 1000, Kind::Whole, 0, 0},
        {"bytes=5-4", 1000, Kind::Whole, 0, 0},
        {"bytes=a-b", 1000, Kind::Whole, 0, 0},
        {"bytes=-", 1000, Kind::Whole, 0, 0},
        {"bytes=18446744073709551616-", 1000, Kind::Whole, 0, 0},
        {"items=0-1", 1000, Kind::Whole, 0, 0},
        {"bytes 0-1", 1000, Kind::Whole, 0, 0},
    };
    for (const auto& c : cases) {
        auto choice = web::chooseRange(c.header, c.size);
        EXPECT_EQ(choice.kind, c.kind) << c.header << " of " << c.size;
        if (c.kind == Kind::Part) {
            EXPECT_EQ(choice.first, c.first) << c.header;
            EXPECT_EQ(choice.last, c.last) << c.header;
        }
    }
}

TEST(ByteRanges, AThousandRangesAreTheWholeFileOnce) {
    std::string header = "bytes=0-";
    for (int i = 1; i < 1000; ++i) header += ",0-";
    EXPECT_EQ(web::chooseRange(header, 783000).kind, Kind::Whole);
}

}  // namespace
