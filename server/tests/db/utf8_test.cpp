#include "db/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(LeadingCharacters, CutsWithoutSplittingACharacterOrItsMarks) {
    struct Case {
        const char* text;
        size_t width;
        const char* kept;
    };
    const std::string thai = "ค่าตอบแทนพิเศษรายเดือน";
    const Case cases[] = {
        {thai.c_str(), 15, "ค่าตอบแทนพิเศษร"},
        {thai.c_str(), 8, "ค่าตอบแท"},
        {thai.c_str(), 10, "ค่าตอบแทน"},  // พ keeps its vowel above: both go
        {thai.c_str(), 100, thai.c_str()},
        {"ค่าครองชีพ", 8, "ค่าครอง"},  // ช and ี
        {"ค่าครองชีพ", 10, "ค่าครองชีพ"},
        {"กิ่ง", 2, ""},  // a vowel and a tone mark on one consonant
        {"กิ่ง", 3, "กิ่"},
        {"ก่ำ", 2, "ก่"},  // sara am is a letter of its own
        {"เงินเดือน", 15, "เงินเดือน"},
        {"Cafe\xCC\x81s", 4, "Caf"},  // e and a combining acute accent
        {"a\xF0\x9F\x98\x80"
         "b",
         2, "a\xF0\x9F\x98\x80"},
        {"ab\xFF"
         "cd",
         3, "ab\xFF"},  // a byte that is not UTF-8 is one character
        {"\xE0\xB8", 1, "\xE0"},
        {"abc", 0, ""},
        {"", 5, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(db::leadingCharacters(c.text, c.width), c.kept) << c.text << " to " << c.width;
}

TEST(CombiningMarks, ThaiMarksAndDiacriticsOnly) {
    for (char32_t mark :
         {0x0E31, 0x0E34, 0x0E38, 0x0E3A, 0x0E47, 0x0E48, 0x0E4B, 0x0E4C, 0x0E4E, 0x0301, 0x20D7})
        EXPECT_TRUE(db::isCombiningMark(mark)) << std::hex << static_cast<unsigned>(mark);
    for (char32_t letter : {0x0E01, 0x0E32, 0x0E33, 0x0E40, 0x0E46, 0x0E4F, 0x0041, 0x00E9})
        EXPECT_FALSE(db::isCombiningMark(letter)) << std::hex << static_cast<unsigned>(letter);
}

}  // namespace
