// Memo texts: how they split into expressions and what each expression yields.
#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "documents/report/expression.h"
#include "documents/report/format.h"
#include "documents/report/model.h"

namespace {

using namespace documents::report;
using Kind = Expression::Kind;

// Expected expressions come from running parseExpression on the text inside the braces, so this
// test pins down where a text is cut and leaves the meaning of an expression to ParseEachKind. A
// literal in the table must not begin with a brace, because that character marks an expression.
TEST(Expressions, SplitTextAtBrackets) {
    struct Case {
        std::string text;
        std::vector<std::string> parts;  // literals as they are, expressions as {inside}
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"รวมสุทธิ", {"รวมสุทธิ"}},
        {"วันที่ [Date]", {"วันที่ ", "{Date}"}},
        {"[Page#]/[TotalPages#]", {"{Page#}", "/", "{TotalPages#}"}},
        {"[a[1]]b", {"{a[1]}", "b"}},    // brackets nest
        {"ราคา [ไม่ปิด", {"ราคา [ไม่ปิด"}},  // an unclosed bracket is text
        {"[]", {"{}"}},
    };
    for (const auto& c : cases) {
        const std::vector<Segment> segments = parseText(c.text);
        // Stops the test on a different count, because the loop below uses one index for both
        // lists and would read past the end of parts if the parser returned more segments.
        ASSERT_EQ(segments.size(), c.parts.size()) << c.text;
        for (size_t i = 0; i < segments.size(); ++i) {
            const bool expression = c.parts[i].starts_with('{');
            EXPECT_EQ(segments[i].expression.has_value(), expression) << c.text << " part " << i;
            if (expression) {
                // Drops the two braces: {a[1]} has six characters, so substr(1, 4) gives a[1]. For
                // {} the inside is an empty string, which still has to come back as an expression.
                const auto inside = c.parts[i].substr(1, c.parts[i].size() - 2);
                EXPECT_EQ(*segments[i].expression, parseExpression(inside)) << c.text;
            } else {
                EXPECT_EQ(segments[i].literal, c.parts[i]) << c.text;
            }
        }
    }
    // A memo that does not allow expressions keeps its brackets.
    const auto plain = parseText("[Date]", false);
    ASSERT_EQ(plain.size(), 1u);
    // With expressions allowed, [Date] is a single segment too, so the count cannot tell the two
    // modes apart; the literal with both brackets does.
    EXPECT_EQ(plain[0].literal, "[Date]");
}

// The kind decides which strings carry meaning: a field fills dataSet and field, a variable fills
// name, and a sum fills dataSet and field and puts the band in name. The rows also cover what
// parsing forgives: angle brackets, blanks around the text, unquoted field names and another
// letter case in totalpages# or Sum.
TEST(Expressions, ParseEachKind) {
    struct Case {
        std::string inside;
        Kind kind;
        std::string dataSet, field, name;
    };
    const std::vector<Case> cases = {
        {R"(frxDBDataset1."name")", Kind::Field, "frxDBDataset1", "name", ""},
        {R"( <frxDBDataset6."101"> )", Kind::Field, "frxDBDataset6", "101", ""},
        {R"(frxDBDataset1.DEPNAME)", Kind::Field, "frxDBDataset1", "DEPNAME", ""},
        {R"(frxDBDataset1."ชื่อ สกุล")", Kind::Field, "frxDBDataset1", "ชื่อ สกุล", ""},
        {"DateSalary", Kind::Variable, "", "", "DateSalary"},
        {"<YearSalary>", Kind::Variable, "", "", "YearSalary"},
        {"Page#", Kind::Page, "", "", ""},
        {"totalpages#", Kind::TotalPages, "", "", ""},
        {"Line#", Kind::Line, "", "", ""},
        {"Date", Kind::Date, "", "", ""},
        {"Time", Kind::Time, "", "", ""},
        {R"(SUM(<frxDBDataset6."101">,MasterData1))", Kind::Sum, "frxDBDataset6", "101",
         "MasterData1"},
        {R"(Sum( <frxDBDataset2."money"> ))", Kind::Sum, "frxDBDataset2", "money", ""},
        // What is not understood is looked up as a variable of that name: it prints empty.
        {R"(SUM(<frxDBDataset2."money">,Band 1))", Kind::Variable, "", "", ""},
        {"IIF(a, b, c)", Kind::Variable, "", "", "IIF(a, b, c)"},
        {R"(frxDBDataset1."name)", Kind::Variable, "", "", R"(frxDBDataset1."name)"},
    };
    for (const auto& c : cases) {
        const Expression e = parseExpression(c.inside);
        EXPECT_EQ(e.kind, c.kind) << c.inside;
        EXPECT_EQ(e.dataSet, c.dataSet) << c.inside;
        EXPECT_EQ(e.field, c.field) << c.inside;
        // An empty name in the table means "not checked", except for a sum, where it is the
        // expected result of a call without a band. The row with Band 1 falls back to a variable
        // and leaves its name unchecked in this way.
        if (!c.name.empty() || c.kind == Kind::Sum) {
            EXPECT_EQ(e.name, c.name) << c.inside;
        }
    }
    const Expression net =
        parseExpression(R"(SUM(<frxDBDataset2."money">,A) - SUM(<frxDBDataset3."money">,B) + 1.5)");
    // A net is a flat list of terms in reading order, with a flag that is true when the term is
    // subtracted: false for A, true for B after the minus. The plain number 1.5 is kept as an
    // exact amount. The count has to hold before the terms are indexed.
    ASSERT_EQ(net.kind, Kind::Terms);
    ASSERT_EQ(net.terms.size(), 3u);
    EXPECT_FALSE(net.terms[0].first);
    EXPECT_TRUE(net.terms[1].first);
    EXPECT_EQ(net.terms[1].second.name, "B");
    EXPECT_EQ(net.terms[2].second.number, db::Money::parse("1.5"));
}

// A scope with one data set "ds" on one row and a few variables.
class FakeScope final : public Scope {
  public:
    std::map<std::string, db::Value> fields;
    // An unknown data set or field gives a null value and no error, which is why a wrong name in a
    // memo prints empty. The contains check must come first, since at throws on a missing key.
    db::Value field(const std::string& dataSet, const std::string& name) const override {
        if (dataSet != "ds" || !fields.contains(name)) return {};
        return fields.at(name);
    }
    std::optional<std::string> variable(const std::string& name) const override {
        if (name == "DateSalary") return "ธันวาคม";
        return std::nullopt;
    }
    int page() const override { return 3; }
    int totalPages() const override { return 7; }
    int line() const override { return 12; }
    // A fixed clock keeps the Date and Time rows stable: 2 January 2026 prints as 02/01/2569,
    // because 2026 + 543 = 2569.
    db::DateTime now() const override { return {2026, 1, 2, 3, 4, 5}; }
    // Returns canned totals and adds up no rows. The 1234.5 is positive while the money field is
    // negative, so mixing up the two would show in the sign. The band Missing gives null, which
    // prints empty, unlike a total of zero.
    db::Value sum(const std::string& dataSet, const std::string& name,
                  const std::string& band) const override {
        if (band == "Missing") return {};
        return db::Money::parse(dataSet == "ds" && name == "money" ? "1234.5" : "0");
    }
};

// Takes an expression the whole way: parseExpression reads it, evaluate fetches the values through
// the scope, and formatValue makes the printed text.
TEST(Expressions, EvaluateAndPrint) {
    FakeScope scope;
    // The values sit on edges. The money value ends in exactly half a satang, to show the
    // rounding. The most value is the largest amount the type holds, 922,337,203,685,477.5807, and
    // huge is the same integer as a plain count, which no longer fits once it is scaled to four
    // decimals.
    scope.fields = {{"name", db::Value{"สมชาย"}},
                    {"money", db::Value{db::Money::parse("-1234.565")}},
                    {"zero", db::Value{db::Money{}}},
                    {"count", db::Value{int64_t{1234567}}},
                    {"text", db::Value{"0012"}},
                    {"nothing", db::Value{}},
                    {"flag", db::Value{true}},
                    {"day", db::Value{db::DateTime{2024, 2, 29, 13, 5, 0}}},
                    {"most", db::Value{db::Money::fromUnits(std::numeric_limits<int64_t>::max())}},
                    {"huge", db::Value{std::numeric_limits<int64_t>::max()}}};
    DisplayFormat text;
    // The printf style and the picture style must agree: %2.2n and #,##0.00 both turn -1234.565
    // into -1,234.57, while %2.2f leaves out the thousands separators.
    DisplayFormat amount{DisplayFormat::Kind::Numeric, "%2.2n"};
    DisplayFormat picture{DisplayFormat::Kind::Numeric, "#,##0.00"};
    DisplayFormat plain{DisplayFormat::Kind::Numeric, "%2.2f"};
    // In a date format mm is the month and nn the minutes.
    DisplayFormat date{DisplayFormat::Kind::DateTime, "dd/mm/yy hh:nn"};
    struct Case {
        std::string expression;
        DisplayFormat format;
        bool hideZeros;
        std::string printed;
    };
    // A worked net: 1234.5 - (-1234.565) + 1 is 2470.065, which prints as 2,470.07. A null term
    // counts as nothing beside a term that has a value, so money minus nothing stays -1,234.57. In
    // 0 - most - most the first subtraction still fits and the second leaves the range, which
    // makes the whole result empty. Baht words round the same way: -1234.565 reads as minus 1,234
    // baht and 57 satang.
    const std::vector<Case> cases = {
        {R"(ds."name")", text, false, "สมชาย"},
        {R"(ds."money")", text, false, "-1234.565"},
        {R"(ds."money")", amount, false, "-1,234.57"},  // half away from zero
        {R"(ds."money")", picture, false, "-1,234.57"},
        {R"(ds."money")", plain, false, "-1234.57"},
        {R"(ds."count")", amount, false, "1,234,567.00"},
        {R"(ds."count")", text, false, "1234567"},
        {R"(ds."zero")", amount, false, "0.00"},
        {R"(ds."zero")", amount, true, ""},
        {R"(ds."nothing")", amount, false, ""},  // null prints nothing
        {R"(ds."text")", text, true, "0012"},    // text stays text
        {R"(ds."text")", amount, false, "12.00"},
        {R"(ds."flag")", text, false, "True"},
        {R"(ds."day")", text, false, "29/02/2567"},
        {R"(ds."day")", date, false, "29/02/67 13:05"},
        {R"(ds."missing")", amount, false, ""},
        {R"(other."name")", text, false, ""},
        {"DateSalary", text, false, "ธันวาคม"},
        {"datesalary", text, false, ""},  // variables match their exact case
        {"Unknown", text, false, ""},
        {"Page#", text, false, "3"},
        {"TotalPages#", text, false, "7"},
        {"Line#", text, false, "12"},
        {"Date", text, false, "02/01/2569"},
        {"Time", text, false, "03:04:05"},
        {R"(SUM(<ds."money">,MasterData1))", amount, false, "1,234.50"},
        {R"(SUM(<ds."money">,Missing))", amount, false, ""},
        {R"(SUM(<ds."money">) - ds."money" + 1)", amount, false, "2,470.07"},
        {R"(ds."money" - ds."nothing")", amount, false, "-1,234.57"},
        // A net amount beyond the type is unknown, not wrapped around.
        {R"(ds."most" - ds."most")", amount, false, "0.00"},
        {R"(ds."most" + 0.0001)", amount, false, ""},
        {R"(0 - ds."most" - ds."most")", amount, false, ""},
        {R"(ds."most" + ds."nothing")", amount, false, "922,337,203,685,477.58"},
        {R"(ds."huge")", amount, false, ""},  // an integer too large for an amount
        // An amount in Thai words: of a field, of a sum, of a net; nothing of nothing.
        {R"(BahtText(ds."money"))", text, false, "ลบหนึ่งพันสองร้อยสามสิบสี่บาทห้าสิบเจ็ดสตางค์"},
        {R"(bahttext( SUM(<ds."money">,MasterData1) ))", text, false,
         "หนึ่งพันสองร้อยสามสิบสี่บาทห้าสิบสตางค์"},
        {R"(BahtText(SUM(<ds."money">) - 234.5))", text, false, "หนึ่งพันบาทถ้วน"},
        {R"(BahtText(ds."nothing"))", text, false, ""},
        {R"(BahtText(ds."name"))", text, false, ""},
    };
    for (const auto& c : cases) {
        const auto value = evaluate(parseExpression(c.expression), scope);
        EXPECT_EQ(formatValue(value, c.format, c.hideZeros), c.printed) << c.expression;
    }
}

// Rounding can change more than the last digit: 999.995 carries into a new group and becomes
// 1,000.00, and %d turns 1234.5 into 1235. In the n formats the number after the point sets the
// decimals, so %.0n has none and %2.4n has four. With %g or an empty format the amount keeps its
// own decimals.
TEST(Formats, Amounts) {
    struct Case {
        const char* amount;
        const char* format;
        const char* printed;
    };
    const std::vector<Case> cases = {
        {"0", "%2.2n", "0.00"},
        {"999.995", "%2.2n", "1,000.00"},
        {"-0.004", "%2.2n", "0.00"},  // no negative zero
        {"-0.005", "%2.2n", "-0.01"},
        {"1234567.8", "%2.2n", "1,234,567.80"},
        {"123", "%2.2n", "123.00"},
        {"123456", "%.0n", "123,456"},
        {"1234.5678", "%2.4n", "1,234.5678"},
        {"1234.5", "%2.6n", "1,234.500000"},
        {"1234.5", "%d", "1235"},
        {"1234.5", "%g", "1234.5"},
        {"1234.5", "#,##0", "1,235"},
        {"1234.5", "0.000", "1234.500"},
        {"1234.5", "", "1234.5"},
        {"-922337203685477.5807", "%2.2n", "-922,337,203,685,477.58"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(formatAmount(db::Money::parse(c.amount), c.format), c.printed)
            << c.amount << " " << c.format;
    }
}

// The era adds 543 to the year before the format is applied, so yy gives 69 from 2569 and not 26.
// Day 4 shows the padding: dd prints 04 and d prints 4. An empty format means dd/mm/yyyy.
TEST(Formats, DatesInTheBuddhistEra) {
    const db::DateTime day{2026, 12, 4, 8, 7, 6};
    EXPECT_EQ(formatDate(day, ""), "04/12/2569");
    EXPECT_EQ(formatDate(day, "d/m/yyyy"), "4/12/2569");
    EXPECT_EQ(formatDate(day, "yyyy-mm-dd hh:nn:ss"), "2569-12-04 08:07:06");
    EXPECT_EQ(formatDate(day, "dd.mm.yy"), "04.12.69");
}

}  // namespace
