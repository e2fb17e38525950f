#include "db/thai_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace db {
namespace {

// Each pair in Thai dictionary order, and each one that byte order puts the other way round.
TEST(ThaiOrder, ReadsLeadingVowelsAfterTheirConsonantAndTonesAfterLetters) {
    const std::pair<std::string, std::string> cases[] = {
        {"เกษม", "ขจร"},                 // เ is read after ก: ก before ข
        {"แก้ว", "คำ"},                   // แ
        {"โกมล", "งาม"},                 // โ
        {"ใจดี", "ฉลาด"},                 // ใ
        {"ไก่", "ขวด"},                   // ไ
        {"ก่า", "กาก"},                   // a tone mark weighs less than the letters
        {"นายเกษม ใจดี", "นายขจร สุขใจ"},  // whole names with their title
    };
    for (const auto& [first, second] : cases) {
        EXPECT_TRUE(thaiBefore(first, second)) << first << " / " << second;
        EXPECT_FALSE(thaiBefore(second, first)) << first << " / " << second;
        EXPECT_GT(first, second) << "byte order already agrees: " << first << " / " << second;
    }
}

TEST(ThaiOrder, SortsByKeysLikeTheDictionary) {
    std::vector<std::string> names = {"ไพโรจน์", "ประสิทธิ์", "เพชรรัตน์", "ปิยะพงษ์", "แพรวา", "พงศ์"};
    std::sort(names.begin(), names.end(),
              [](const auto& a, const auto& b) { return thaiSortKey(a) < thaiSortKey(b); });
    const std::vector<std::string> expected = {"ประสิทธิ์",  "ปิยะพงษ์", "พงศ์",
                                               "เพชรรัตน์", "แพรวา",  "ไพโรจน์"};
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(thaiBefore("", "ก"));
    EXPECT_TRUE(thaiBefore("กา", "ก่า"));  // the same letters: the tone decides
    EXPECT_TRUE(thaiBefore("A", "B"));
    EXPECT_FALSE(thaiBefore("ก", "ก"));
    EXPECT_NO_THROW(thaiSortKey("\xFF\xFEก"));  // not UTF-8: sorted, not refused
}

}  // namespace
}  // namespace db
