#include "db/utf16.h"

#include <gtest/gtest.h>

namespace db {
namespace {

TEST(Utf16, RoundTripsThaiAndCharactersBeyondTheBasicPlane) {
    const std::string thai = "นายสมชาย ใจดี";
    EXPECT_EQ(toUtf16(thai).size(), 13u);
    EXPECT_EQ(toUtf8(toUtf16(thai)), thai);
    const std::string emoji = "a\xF0\x9F\x98\x80z";  // U+1F600 needs a surrogate pair
    EXPECT_EQ(toUtf16(emoji), u"a\U0001F600z");
    EXPECT_EQ(toUtf8(toUtf16(emoji)), emoji);
}

TEST(Utf16, MalformedInputBecomesReplacementCharacters) {
    EXPECT_EQ(toUtf16("a\xFF"
                      "b"),
              u"a\uFFFDb");
    EXPECT_EQ(toUtf16("\xE0\xB8"), u"\uFFFD");                                // cut short
    EXPECT_EQ(toUtf16("\xC0\xAF"), u"\uFFFD\uFFFD");                          // overlong '/'
    EXPECT_EQ(toUtf16("\xED\xA0\x80"), u"\uFFFD");                            // encoded surrogate
    EXPECT_EQ(toUtf8(std::u16string(1, u'\xD800') + u"x"), "\xEF\xBF\xBDx");  // lone surrogate
}

}  // namespace
}  // namespace db
