#include "common/ini_writer.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* what;
    std::string before;
    common::IniValues values;
    std::string after;
};

TEST(IniWriter, ChangesOnlyTheValuesItSets) {
    const std::string bom = "\xEF\xBB\xBF";
    const Case cases[] = {
        {"a changed key keeps its place, spelling and blanks; comments and CRLF stay",
         bom + "; ตั้งค่าฐานข้อมูล\r\n[SECURITY]\r\nDb_Server = old \r\n# note\r\nDB_NAME=pay\r\n",
         {{"DB_SERVER", "db02"}},
         bom + "; ตั้งค่าฐานข้อมูล\r\n[SECURITY]\r\nDb_Server = db02\r\n# note\r\nDB_NAME=pay\r\n"},
        {"a missing key follows the section's last key, in its layout and line end",
         bom + "[SECURITY]\r\n  DB_NAME = pay\r\n\r\n[OTHER]\r\nA=1\r\n",
         {{"DB_PORT", "1500"}},
         bom + "[SECURITY]\r\n  DB_NAME = pay\r\n  DB_PORT = 1500\r\n\r\n[OTHER]\r\nA=1\r\n"},
        {"the same key in another section stays",
         "[OTHER]\nDB_SERVER=keep\n[security]\nDB_SERVER=old\n[OTHER2]\ndb_server=keep\n",
         {{"DB_SERVER", "new"}},
         "[OTHER]\nDB_SERVER=keep\n[security]\nDB_SERVER=new\n[OTHER2]\ndb_server=keep\n"},
        {"section names match without case and blanks",
         "[ Security ]\nDB_NAME=a\n",
         {{"db_name", "b"}},
         "[ Security ]\nDB_NAME=b\n"},
        {"every repeat of a key changes, in every repeat of the section",
         "[SECURITY]\nDB_NAME=a\nDB_NAME=b\n[X]\n[SECURITY]\nDB_NAME=c\n",
         {{"DB_NAME", "d"}},
         "[SECURITY]\nDB_NAME=d\nDB_NAME=d\n[X]\n[SECURITY]\nDB_NAME=d\n"},
        {"the whole old value goes, '=' and ';' in it too",
         "[SECURITY]\nPASSWORD=a=b;c\nUSERNAME=\n",
         {{"PASSWORD", "p;=q"}, {"USERNAME", "sa"}},
         "[SECURITY]\nPASSWORD=p;=q\nUSERNAME=sa\n"},
        {"an empty value after blanks",
         "[SECURITY]\nDB_PORT = \n",
         {{"DB_PORT", ""}},
         "[SECURITY]\nDB_PORT = \n"},
        {"a missing key in a section without keys, on a last line without a line end",
         "[SECURITY]",
         {{"DB_SERVER", "x"}},
         "[SECURITY]\nDB_SERVER=x\n"},
        {"a missing section goes at the end after a blank line",
         "[OTHER]\r\nA=1",
         {{"DB_SERVER", "x"}, {"DB_NAME", "y"}},
         "[OTHER]\r\nA=1\r\n\r\n[SECURITY]\r\nDB_SERVER=x\r\nDB_NAME=y\r\n"},
        {"an empty file", "", {{"DB_SERVER", "x"}}, "[SECURITY]\nDB_SERVER=x\n"},
        {"a file of a byte order mark alone",
         bom,
         {{"DB_SERVER", "x"}},
         bom + "[SECURITY]\nDB_SERVER=x\n"},
        {"the last of repeated keys in one save wins, in its own spelling",
         "[SECURITY]\n",
         {{"db_port", "1"}, {"DB_PORT", "2"}},
         "[SECURITY]\nDB_PORT=2\n"},
        {"lines the reader skips are no keys and stay",
         "[SECURITY\nDB_NAME=a\n=x\n;DB_NAME=c\nnot a key\n",
         {{"DB_NAME", "b"}},
         "[SECURITY\nDB_NAME=a\n=x\n;DB_NAME=c\nnot a key\n\n[SECURITY]\nDB_NAME=b\n"},
        {"a lone CR ends a line as it does for the reader",
         "[SECURITY]\rDB_NAME=a\rX=1\r",
         {{"DB_NAME", "b"}},
         "[SECURITY]\rDB_NAME=b\rX=1\r"},
        {"Thai values and bytes outside the changed line stay",
         "[SECURITY]\nDB_NAME=เก่า\n; \xff\xfe\n",
         {{"DB_NAME", "ใหม่"}},
         "[SECURITY]\nDB_NAME=ใหม่\n; \xff\xfe\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(common::withIniValues(c.before, "SECURITY", c.values), c.after) << c.what;
}

TEST(IniWriter, RefusesValuesAndNamesThatCouldWriteOtherLines) {
    const std::string ini = "[SECURITY]\nDB_SERVER=a\n";
    const std::pair<std::string, std::string> refused[] = {
        {"DB_SERVER", "x\n[EVIL]\nDB_DRIVER=SQLite"},
        {"DB_SERVER", "x\rDB_DRIVER=SQLite"},
        {"DB_SERVER", "x\ty"},
        {"DB_SERVER", std::string("x\0y", 3)},
        {"DB_SERVER", "x\x7f"},
        {"DB_SERVER", "x\xc2\x85y"},      // NEL
        {"DB_SERVER", "x\xe2\x80\xa8y"},  // line separator
        {"DB_SERVER", "x\xff"},
        {"DB_SERVER\nEVIL", "x"},
        {"DB=SERVER", "x"},
        {"[EVIL]", "x"},
        {";DB_SERVER", "x"},
        {" DB_SERVER", "x"},
        {"", "x"},
    };
    for (const auto& [key, value] : refused)
        EXPECT_THROW(common::withIniValues(ini, "SECURITY", {{key, value}}), std::invalid_argument)
            << key << "=" << value;
}

TEST(IniWriter, OneLineValuesAreUtf8WithoutControls) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"db01.example;x=y [a] #b", true},
        {"รหัส ผ่าน", true},
        {"\xF0\x9F\x94\x91", true},
        {"a\nb", false},
        {"a\r", false},
        {"\x1b", false},
        {"\xc2\x9f", false},
        {"\xe2\x80\xa9", false},
        {"\xc0\x80", false},
        {"\xed\xa0\x80", false},
        {"\xe0\xb8", false},
    };
    for (const auto& [value, ok] : cases) EXPECT_EQ(common::isOneLineValue(value), ok) << value;
}

}  // namespace
