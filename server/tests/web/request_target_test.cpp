#include "web/request_target.h"

#include <gtest/gtest.h>

namespace {

TEST(RequestTarget, DecodesPathsAndRefusesWhatCouldTrickAFileLookup) {
    using namespace std::string_literals;
    const struct {
        std::string target;
        const char* path;  // nullptr: refused
        const char* query;
    } cases[] = {
        {"/", "/", ""},
        {"/assets/index-3f2a.js", "/assets/index-3f2a.js", ""},
        {"/api/list?month=256606&code=01", "/api/list", "month=256606&code=01"},
        {"/%E0%B8%81.png", "/\xE0\xB8\x81.png", ""},
        {"/a%2Fb", "/a/b", ""},
        {"/a..b/c.", "/a..b/c.", ""},
        {"/..", nullptr, ""},
        {"/a/../../etc/passwd", nullptr, ""},
        {"/a/%2e%2e/b", nullptr, ""},
        {"/%2E%2E", nullptr, ""},
        {"/a%00.html", nullptr, ""},
        {"/a\0b"s, nullptr, ""},
        {"/a%0d%0aSet-Cookie:x", nullptr, ""},
        {"/a\tb", nullptr, ""},
        {"/a%7f", nullptr, ""},
        {"/a%5c..%5cb", nullptr, ""},
        {"/a%zz", nullptr, ""},
        {"/a%4", nullptr, ""},
        {"/a?q=%", nullptr, ""},
        {"http://elsewhere/", nullptr, ""},
        {"*", nullptr, ""},
        {"", nullptr, ""},
    };
    for (const auto& c : cases) {
        auto target = web::parseTarget(c.target);
        if (!c.path) {
            EXPECT_FALSE(target) << c.target;
            continue;
        }
        ASSERT_TRUE(target) << c.target;
        EXPECT_EQ(target->path, c.path);
        EXPECT_EQ(target->query, c.query);
    }
}

TEST(RequestTarget, QueriesKeepOrderRepeatsAndDecodedText) {
    auto pairs = web::parseQuery("codes=01&codes=02&name=%E0%B8%81+x&empty=&flag&&a%3Db=c%26d");
    ASSERT_TRUE(pairs);
    const web::QueryPairs expected = {{"codes", "01"}, {"codes", "02"}, {"name", "\xE0\xB8\x81 x"},
                                      {"empty", ""},   {"flag", ""},    {"a=b", "c&d"}};
    EXPECT_EQ(*pairs, expected);
    EXPECT_FALSE(web::parseQuery("a=%G1"));
}

}  // namespace
