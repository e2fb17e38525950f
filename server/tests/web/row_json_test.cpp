#include "web/row_json.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "support/test_databases.h"

namespace {

using namespace std::string_literals;

std::string treeText(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The text writer gives, byte for byte, what the tree form becomes in an answer.
TEST(RowJsonText, EveryKindOfValueIsWrittenAsTheTreeDumpsIt) {
    const struct {
        const char* what;
        db::Value value;
    } cases[] = {
        {"null", std::monostate{}},
        {"true", true},
        {"false", false},
        {"zero", int64_t{0}},
        {"negative", int64_t{-42}},
        {"smallest integer", std::numeric_limits<int64_t>::min()},
        {"largest integer", std::numeric_limits<int64_t>::max()},
        {"amount", db::Money::parse("1234.5")},
        {"negative amount", db::Money::parse("-0.0001")},
        {"whole amount", db::Money::parse("100")},
        {"date-time", db::DateTime{2026, 1, 2, 3, 4, 5}},
        {"empty text", ""s},
        {"plain text", "E001 / x"s},
        {"quotes and backslashes", R"(say "hi" \ C:\temp\)"s},
        {"control characters", "a\tb\nc\rd\be\ff\x01g\x1fh\x7fi"s},
        {"NUL", "a\0b"s},
        {"Thai", "สมศรี ใจดี"s},
        // Long enough to be read eight bytes at a time, with what needs a second look at every
        // place of a word.
        {"long plain text", "2026-12-15 09:30:00 payment.save 100001 202612"s},
        {"a quote in the second word", "12345678abc\"defgh12345678"s},
        {"a backslash late", "1234567812345678123456\\78"s},
        {"a control character in a word",
         "abcdefgh\x1f"
         "bcdefgh\x7f"
         "abcdefghi"s},
        {"Thai among ASCII", "E001 นางสาวประภาพรรณ์ เฉลิมพระเกียรติวงศ์ศักดิ์ (ผู้ใช้กลุ่มหนึ่ง) 202612"s},
        {"an invalid byte after a plain word",
         "abcdefgh\xFF"
         "abcdefgh"s},
        {"Thai cut short after a plain word", "abcdefgh\xE0\xB8"s},
        {"a quote and a control character right after Thai", "ครู\"ผู้ช่วย\"\nก"s},
        {"an invalid byte inside a Thai run", "สมศรี\xFFใจดี"s},
        {"four-byte character", "\xF0\x9F\x98\x80"s},
        {"invalid byte",
         "a\xFF"s
         "b"},
        {"lone continuation byte", "\x80"s},
        {"sequence cut short at the end", "ก\xE0\xB8"s},
        {"sequence cut short before ASCII",
         "\xE0\xB8"s
         "A"},
        {"sequence cut short before another", "\xE0\xB8\xE0\xB8\x81"s},
        {"overlong form", "\xC0\xAF"s},
        {"overlong three-byte form", "\xE0\x80\xAF"s},
        {"surrogate", "\xED\xA0\x80"s},
        {"past U+10FFFF", "\xF4\x90\x80\x80"s},
        {"broken text with quotes after", "\xFF\"\n"s},
        // Past the length written on the stack.
        {"long text", std::string(300, 'a') + "ครู \"ผู้ช่วย\"\n"s},
        {"long broken text", std::string(300, 'a') + "ก\xFF\""s},
    };
    for (const auto& c : cases) {
        std::string text = "prefix";
        web::appendJson(text, c.value);
        EXPECT_EQ(text, "prefix" + treeText(web::valueToJson(c.value))) << c.what;
    }
    std::string text;
    EXPECT_THROW(web::appendJson(text, db::Bytes{1, 2}), std::logic_error);
}

// Words of the bytes that need a second look, in every order and length: Thai's lead and
// follow bytes, other leads, escapes.
TEST(RowJsonText, RandomWordsAreWrittenAsTheTreeDumpsThem) {
    std::mt19937 random(20261215);
    const unsigned char bytes[] = {0xE0, 0xB8, 0xB9, 0x81, 0xA0, 0x9F, 0xBF, 0xC0, 0xED, 0xF0,
                                   0x90, 0x80, 0xFF, 0xE1, 'a',  ' ',  '"',  '\\', 0x01};
    for (int n = 0; n < 20000; ++n) {
        std::string word(random() % 12, ' ');
        for (char& c : word) c = static_cast<char>(bytes[random() % sizeof bytes]);
        std::string text;
        web::appendJsonString(text, word);
        ASSERT_EQ(text, treeText(word)) << testing::PrintToString(word);
    }
}

TEST(RowJsonText, AListIsAnArrayOfItsElements) {
    web::JsonList list;
    EXPECT_EQ(list.take(), "[]");
    list.next() += "1";
    list.next() += "{}";
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(list.take(), "[1,{}]");
    EXPECT_EQ(list.take(), "[]");
}

using RowJsonTest = db::test::EngineTest;

// The same fields come out under the same names and kinds on every engine.
TEST_P(RowJsonTest, FieldsKeepTheirNamesAndAmountsStayExact) {
    createTable("id {id}, code {text}, amount {money}, n {int}, at {time}");
    execute("INSERT INTO T (code, amount, n, at) VALUES (:c, :a, :n, :t)",
            {{"c", std::string("ก01")},
             {"a", db::Money::parse("1234.5")},
             {"n", int64_t{7}},
             {"t", db::DateTime{2026, 12, 13, 8, 5, 0}}});
    execute("INSERT INTO T (code, amount, n, at) VALUES (NULL, :a, NULL, NULL)",
            {{"a", db::Money::parse("0.1")}});
    execute("INSERT INTO T (code, amount, n, at) VALUES ('x', :a, 0, NULL)",
            {{"a", db::Money::parse("-99999999.9999")}});

    web::RowJson json({"Code", "amount", "N", "at"});
    auto rows = json.all(query("SELECT code AS Code, amount, n AS N, at FROM T ORDER BY id"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], nlohmann::json::parse(
                           R"({"Code":"ก01","amount":"1234.5","N":7,"at":"2026-12-13 08:05:00"})"));
    EXPECT_EQ(rows[1], nlohmann::json::parse(R"({"Code":null,"amount":"0.1","N":null,"at":null})"));
    EXPECT_EQ(rows[2]["amount"], "-99999999.9999");
}

// Rows streamed into text read back as the tree form of the same rows, fields in the order named.
TEST_P(RowJsonTest, TheTextFormIsTheTreeFormWritten) {
    createTable("id {id}, code {text}, amount {money}, n {int}, at {time}");
    execute("INSERT INTO T (code, amount, n, at) VALUES (:c, :a, :n, :t)",
            {{"c", std::string("\"ก\\01\"\n")},
             {"a", db::Money::parse("1234.5")},
             {"n", int64_t{-7}},
             {"t", db::DateTime{2026, 12, 13, 8, 5, 0}}});
    execute("INSERT INTO T (code, amount, n, at) VALUES (NULL, NULL, NULL, NULL)");
    const std::string sql =
        "SELECT code AS Code, amount, n, at, 1 AS yes FROM " + table + " ORDER BY id";

    web::RowJson json({"n", "Code", "at", "amount", "yes"});
    web::JsonList list;
    db->forEach(sql, {}, [&](const db::Row& row) { json.writeValues(row, list); });
    web::Reply reply;
    web::answerRows(reply, json, list);
    const auto answer = nlohmann::json::parse(reply.takeText());
    EXPECT_EQ(answer["fields"], nlohmann::json::parse(R"(["n","Code","at","amount","yes"])"));
    // Each row's values, named by the fields, are the tree's row.
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& values : answer["rows"]) {
        nlohmann::json& row = rows.emplace_back(nlohmann::json::object());
        for (size_t i = 0; i < answer["fields"].size(); ++i)
            row[answer["fields"][i].get<std::string>()] = values.at(i);
    }
    EXPECT_EQ(rows, json.all(db->query(sql)));
}

// A yes/no worked out in SQL is a whole number on one engine and a Boolean on another; the browser
// gets a Boolean either way, in both forms.
TEST_P(RowJsonTest, FlagFieldsAreBooleans) {
    createTable("id {id}, n {int}");
    execute("INSERT INTO T (n) VALUES (NULL)");
    execute("INSERT INTO T (n) VALUES (5)");
    const std::string sql =
        "SELECT CASE WHEN n IS NULL THEN 0 ELSE 1 END AS has, n FROM " + table + " ORDER BY id";
    web::RowJson json({"has", "n"}, {"has"});
    auto tree = json.all(db->query(sql));
    EXPECT_EQ(tree, nlohmann::json::parse(R"([{"has":false,"n":null},{"has":true,"n":5}])"));
    // A long list's answer names the fields once and carries each row's values in their order.
    web::JsonList list;
    db->forEach(sql, {}, [&](const db::Row& row) { json.writeValues(row, list); });
    web::Reply reply;
    web::answerRows(reply, json, list);
    EXPECT_EQ(nlohmann::json::parse(reply.takeText()),
              nlohmann::json::parse(R"({"fields":["has","n"],"rows":[[false,null],[true,5]]})"));
}

// Columns written straight from the statement make the same text as rows written from values,
// whether the fields are the columns in order or not (another order, a column left out, a flag).
TEST_P(RowJsonTest, ColumnsWrittenStraightMakeTheSameText) {
    createTable("id {id}, code {text}, amount {money}, n {int}, at {time}");
    execute("INSERT INTO T (code, amount, n, at) VALUES (:c, :a, :n, :t)",
            {{"c", std::string("\"ก\\01\"\nสมศรี")},
             {"a", db::Money::parse("-1234.5001")},
             {"n", int64_t{-7}},
             {"t", db::DateTime{2026, 12, 13, 8, 5, 0}}});
    execute("INSERT INTO T (code, amount, n, at) VALUES (NULL, NULL, NULL, NULL)");
    execute("INSERT INTO T (code, amount, n, at) VALUES ('', :a, 0, NULL)",
            {{"a", db::Money::parse("0.1")}});
    const std::string sql =
        "SELECT code AS Code, amount, n, at, CASE WHEN n IS NULL THEN 0 ELSE 1 "
        "END AS has, id FROM " +
        table + " ORDER BY id";
    for (const auto& fields : std::vector<std::vector<std::string>>{
             {"code", "amount", "n", "at", "has", "id"}, {"has", "at", "Code", "n", "amount"}}) {
        web::RowJson json(fields, {"has"});
        web::JsonList fromRows;
        db->forEach(sql, {}, [&](const db::Row& row) { json.writeValues(row, fromRows); });
        web::JsonRowSink straight(json);
        db->forEach(sql, {}, straight);
        web::JsonRowSink added(json);  // rows made in C++ go the same way
        db->forEach(sql, {}, [&](const db::Row& row) { added.add(row); });
        const std::string expected = fromRows.take();
        EXPECT_EQ(straight.list().take(), expected) << fields.front();
        EXPECT_EQ(added.list().take(), expected) << fields.front();
    }
}

TEST_P(RowJsonTest, AnUnknownFieldIsAnError) {
    createTable("id {id}, code {text}");
    execute("INSERT INTO T (code) VALUES ('a')");
    web::RowJson json({"missing"});
    EXPECT_THROW(json.all(query("SELECT code FROM T")), std::exception);
    web::JsonList list;
    EXPECT_THROW(json.writeValues(query("SELECT code FROM T").rows.at(0), list), std::exception);
}

INSTANTIATE_TEST_SUITE_P(Engines, RowJsonTest,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
