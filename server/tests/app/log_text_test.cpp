#include "app/log_text.h"

#include <gtest/gtest.h>

namespace {

TEST(LogText, TypedTextCannotBreakOrDisguiseALogLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"admin", "admin"},
        {"ผู้ดูแลระบบ", "ผู้ดูแลระบบ"},
        {"a b;c=d'\"", "a b;c=d'\""},
        {"admin\nsalary: 00000001: 10:00:00 []:Login ok",
         "admin\\nsalary: 00000001: 10:00:00 []:Login ok"},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        {std::string("a\0b", 3), "a\\x00b"},
        {"\x1b[31mred", "\\x1b[31mred"},
        {"del\x7f", "del\\x7f"},
        {"back\\slash", "back\\\\slash"},
        {"nel\xc2\x85", "nel\\u0085"},
        {"ls\xe2\x80\xa8ps\xe2\x80\xa9", "ls\\u2028ps\\u2029"},
        {"\xe2\x80\xae"
         "evil",
         "\\u202eevil"},
        {"bad\xff\xfe", "bad\\xff\\xfe"},
        {"cut\xe0\xb8", "cut\\xe0\\xb8"},
        {"overlong\xc0\xaf", "overlong\\xc0\\xaf"},
        {"surrogate\xed\xa0\x80", "surrogate\\xed\\xa0\\x80"},
    };
    for (const auto& [typed, logged] : cases) EXPECT_EQ(app::loggable(typed), logged) << logged;
}

TEST(LogText, LongTextIsCutByCharactersNotBytes) {
    const struct {
        std::string typed;
        size_t max;
        std::string logged;
    } cases[] = {
        {std::string(64, 'a'), 64, std::string(64, 'a')},
        {std::string(65, 'a'), 64, std::string(64, 'a') + "..."},
        {std::string(100000, 'a'), 64, std::string(64, 'a') + "..."},
        {"กขคง", 3, "กขค..."},
        {"\n\n\n\n", 2, "\\n\\n..."},
        {"", 64, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(app::loggable(c.typed, c.max), c.logged) << c.typed.substr(0, 10);
}

TEST(LogText, AQuotedValueIsCutButLeftForTheLogToEscape) {
    EXPECT_EQ(app::shortened(std::string(64, 'a')), std::string(64, 'a'));
    EXPECT_EQ(app::shortened(std::string(65, 'a')), std::string(64, 'a') + "...");
    EXPECT_EQ(app::shortened("a\nb\n", 3), "a\nb...");
    EXPECT_EQ(app::shortened("ค่าจ้าง", 2), "ค่...");  // a mark stays with its letter
}

}  // namespace
