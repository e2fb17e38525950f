#include "db/named_params.h"

#include <gtest/gtest.h>

#include "db/errors.h"

namespace db {
namespace {

TEST(NamedParams, RewritesMarkersOutsideQuotesAndComments) {
    struct Case {
        const char* sql;
        const char* positional;
        std::vector<std::string> names;
    };
    const Case cases[] = {
        {"SELECT * FROM t WHERE a = :a AND b = :MontId",
         "SELECT * FROM t WHERE a = ? AND b = ?",
         {"a", "MontId"}},
        {":a + :a", "? + ?", {"a", "a"}},
        {"x = ':no' AND y = :y1_z", "x = ':no' AND y = ?", {"y1_z"}},
        {"'it''s :no' || :yes", "'it''s :no' || ?", {"yes"}},
        {"\"odd:col\" = :v", "\"odd:col\" = ?", {"v"}},
        {"-- :no\nSELECT :d", "-- :no\nSELECT ?", {"d"}},
        {"/* :no */ :d", "/* :no */ ?", {"d"}},
        {"x::integer = :n", "x::integer = ?", {"n"}},
        {"a : b, :1", "a : b, :1", {}},
        {"'unterminated :no", "'unterminated :no", {}},
        {"SELECT 1 -- :no", "SELECT 1 -- :no", {}},
    };
    for (const Case& c : cases) {
        const PositionalSql out = toPositional(c.sql);
        EXPECT_EQ(out.sql, c.positional) << c.sql;
        EXPECT_EQ(out.names, c.names) << c.sql;
    }
}

TEST(NamedParams, NumbersMarkersOutsideQuotesAndComments) {
    const std::pair<const char*, const char*> cases[] = {
        {"a = ? AND b = ?", "a = $1 AND b = $2"},
        {"'?' || \"?\" || ? /* ? */ || ? -- ?\n?", "'?' || \"?\" || $1 /* ? */ || $2 -- ?\n$3"},
        {"'it''s ?' || ?", "'it''s ?' || $1"},
        {"x::text = ?", "x::text = $1"},
        {"'unterminated ?", "'unterminated ?"},
        {"", ""},
    };
    for (const auto& [positional, numbered] : cases) EXPECT_EQ(toNumbered(positional), numbered);
    std::string many;
    for (int i = 0; i < 12; ++i) many += "?,";
    EXPECT_TRUE(toNumbered(many).ends_with("$10,$11,$12,")) << toNumbered(many);
}

TEST(NamedParams, MatchesValuesWithoutCase) {
    const Params params = {{"montid", int64_t{7}}, {":Name", std::string("x")}};
    const auto values = orderedValues(toPositional(":MONTID, :name, :MontId").names, params);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], &params[0].second);
    EXPECT_EQ(values[1], &params[1].second);
    EXPECT_EQ(values[2], &params[0].second);

    // Values listed in another order than the markers still find their markers.
    const Params swapped = {{"a", int64_t{1}}, {"b", int64_t{2}}};
    const auto reordered = orderedValues(toPositional(":b, :a").names, swapped);
    EXPECT_EQ(reordered, (std::vector{&swapped[1].second, &swapped[0].second}));
}

TEST(NamedParams, MissingValueNamesTheParameter) {
    try {
        orderedValues(toPositional("SELECT :known, :forgotten").names, {{"known", int64_t{1}}});
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find(":forgotten"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace db
