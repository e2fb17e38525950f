#include "db/text.h"

#include <gtest/gtest.h>

namespace db {
namespace {

TEST(Text, TrimsAsciiBlanksTabsAndLineBreaksOnly) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {" \t\r\n", ""},
        {"  a b  ", "a b"},
        {"\tx\r\n", "x"},
        {"\vx\f", "\vx\f"},                          // other control characters stay
        {"\xC2\xA0x\xC2\xA0", "\xC2\xA0x\xC2\xA0"},  // so does a no-break space
        {" สมชาย ", "สมชาย"},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(trimmed(text), expected) << text;
}

TEST(Text, ComparesAsciiLettersWithoutRegardToCase) {
    EXPECT_TRUE(equalsIgnoreCase("GroupData", "groupdata"));
    EXPECT_TRUE(equalsIgnoreCase("", ""));
    EXPECT_FALSE(equalsIgnoreCase("code", "codes"));
    EXPECT_FALSE(equalsIgnoreCase("[", "{"));  // 0x5B and 0x7B differ by the case bit only
    EXPECT_FALSE(equalsIgnoreCase("\xC3\x84", "\xC3\xA4"));  // non-ASCII letters compare exactly
}

}  // namespace
}  // namespace db
