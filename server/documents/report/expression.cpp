/*
 * Turns a memo's text into literal pieces and expressions, and works out an expression's value
 * against a Scope. parseText finds the outer brackets and hands their inside to parseExpression,
 * which tries an amount in words, then a sum, then a single item. The argument of the words and
 * the terms of a sum are parsed in turn, so the result is a small tree. Text that fits no other
 * form becomes a Variable, which the scope is asked for by name. evaluate walks the tree and goes
 * through asAmount wherever it needs to count.
 */
#include "documents/report/expression.h"

#include <cctype>
#include <cstdio>
#include <stdexcept>

#include "app/baht_text.h"
#include "db/text.h"
#include "documents/report/format.h"

namespace documents::report {
namespace {

// `<dataSet."field">`, `dataSet."field"` or `dataSet.field`; false when it is none of them.
bool parseField(std::string_view text, std::string& dataSet, std::string& field) {
    text = db::trimmed(text);
    if (text.size() >= 2 && text.front() == '<' && text.back() == '>') {
        text = db::trimmed(text.substr(1, text.size() - 2));
    }
    // Only the first dot splits: `a.b.c` and `a."b.c"` both give the set a and the field b.c.
    const auto dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view set = db::trimmed(text.substr(0, dot));
    std::string_view name = db::trimmed(text.substr(dot + 1));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        name = name.substr(1, name.size() - 2);
    } else if (name.find_first_of("\" ") != std::string_view::npos) {
        return false;
    }
    // The text is trimmed and its dot is not the first character, so `set` is not empty here and
    // front() may be read.
    if (name.empty() || std::isdigit(static_cast<unsigned char>(set.front())) ||
        set.find_first_of("\"<>() ") != std::string_view::npos) {
        return false;  // a number such as 1.5, or no name
    }
    // Written only once all checks have passed, so a failed call leaves both outputs as they were;
    // parseSingle counts on this when it goes on to make a variable.
    dataSet = set;
    field = name;
    return true;
}

}  // namespace

Expression parseSingle(std::string_view inner);

// "a + b - c" at the top level (outside quotes, brackets and parentheses); nullopt when the text
// is no such sum or any part of it is not a number, a field or a SUM.
std::optional<Expression> parseTerms(std::string_view text) {
    std::vector<std::pair<bool, Expression>> terms;
    int depth = 0;
    bool quoted = false, negative = false;
    size_t start = 0;
    // Stores the part from `start` to `end` under the sign read before it; false means that the
    // whole text is no sum.
    auto add = [&](size_t end) {
        const std::string_view part = db::trimmed(text.substr(start, end - start));
        if (part.empty()) return false;
        Expression term = parseSingle(part);
        // A plain number first comes back as a Variable and is read again here as an amount. Other
        // variables end the attempt, while kinds such as Page# pass, so `Page# + 1` is a sum too.
        if (term.kind == Expression::Kind::Variable) {
            try {
                if (part.find_first_not_of("0123456789.") != std::string_view::npos) return false;
                term = Expression{};
                term.kind = Expression::Kind::Number;
                term.number = db::Money::parse(part);
            } catch (const std::invalid_argument&) {
                return false;
            }
        }
        terms.emplace_back(negative, std::move(term));
        return true;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '(' || c == '<') ++depth;
        if (c == ')' || c == '>') --depth;
        // Each operator closes the part before it under the old sign, then sets the sign of the
        // next: `a.x + b.y - 2` gives (false, a.x), (false, b.y), (true, 2). A sign at the very
        // start is no operator but stays in the first part, so `-5 + 3` is no sum and ends as a
        // variable.
        if (depth == 0 && (c == '+' || c == '-') && i > 0) {
            if (!add(i)) return std::nullopt;
            negative = c == '-';
            start = i + 1;
        }
    }
    // Without an operator there is no sum: a lone field or SUM is left to parseSingle, where a
    // lone number becomes a variable.
    if (terms.empty() || !add(text.size())) return std::nullopt;
    Expression result;
    result.kind = Expression::Kind::Terms;
    result.terms = std::move(terms);
    return result;
}

// "BahtText(...)": the argument, or nullopt when the text is no such call.
std::optional<std::string_view> wordsArgument(std::string_view text) {
    constexpr std::string_view name = "BahtText";
    if (text.size() <= name.size() || !db::equalsIgnoreCase(text.substr(0, name.size()), name))
        return std::nullopt;
    const std::string_view rest = db::trimmed(text.substr(name.size()));
    if (rest.size() < 2 || rest.front() != '(' || rest.back() != ')') return std::nullopt;
    return rest.substr(1, rest.size() - 2);
}

Expression parseExpression(std::string_view inner) {
    if (const auto argument = wordsArgument(db::trimmed(inner))) {
        Expression words;
        words.kind = Expression::Kind::Words;
        words.terms.emplace_back(false, parseExpression(*argument));
        return words;
    }
    // Sums must be tried first: parseSingle would take `<a."x"> + <b."y">` for one field, as it
    // starts with '<', ends with '>', and what follows its first dot starts and ends with a quote.
    if (auto terms = parseTerms(db::trimmed(inner))) return std::move(*terms);
    return parseSingle(inner);
}

Expression parseSingle(std::string_view inner) {
    const std::string_view text = db::trimmed(inner);
    Expression result;
    if (db::equalsIgnoreCase(text, "Page#")) {
        result.kind = Expression::Kind::Page;
    } else if (db::equalsIgnoreCase(text, "TotalPages#")) {
        result.kind = Expression::Kind::TotalPages;
    } else if (db::equalsIgnoreCase(text, "Line#")) {
        result.kind = Expression::Kind::Line;
    } else if (db::equalsIgnoreCase(text, "Date")) {
        result.kind = Expression::Kind::Date;
    } else if (db::equalsIgnoreCase(text, "Time")) {
        result.kind = Expression::Kind::Time;
    } else if (text.size() > 4 && db::equalsIgnoreCase(text.substr(0, 3), "SUM") &&
               db::trimmed(text.substr(3)).starts_with('(') && text.back() == ')') {
        std::string_view args = db::trimmed(text.substr(3));
        args = args.substr(1, args.size() - 2);
        // The field's name may hold a comma only inside its quotes.
        size_t comma = std::string_view::npos;
        bool quoted = false;
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == '"') quoted = !quoted;
            if (args[i] == ',' && !quoted) {
                comma = i;
                break;
            }
        }
        const std::string_view band = comma == std::string_view::npos
                                          ? std::string_view{}
                                          : db::trimmed(args.substr(comma + 1));
        if (parseField(args.substr(0, comma), result.dataSet, result.field) &&
            band.find_first_of(",\"<>() ") == std::string_view::npos) {
            result.kind = Expression::Kind::Sum;
            result.name = band;
        } else {
            // parseField may have filled the data set and the field before the band's name was
            // refused, so they are cleared again.
            result = {};
            result.name = text;  // no such variable: prints empty
        }
    } else if (parseField(text, result.dataSet, result.field)) {
        result.kind = Expression::Kind::Field;
    } else {
        std::string_view name = text;
        // `<UserName>` and `UserName` ask for the same variable.
        if (name.size() >= 2 && name.front() == '<' && name.back() == '>') {
            name = db::trimmed(name.substr(1, name.size() - 2));
        }
        result.name = name;
    }
    return result;
}

std::vector<Segment> parseText(std::string_view text, bool allowExpressions) {
    std::vector<Segment> result;
    std::string literal;
    auto flush = [&] {
        if (!literal.empty()) result.push_back({std::move(literal), std::nullopt});
        literal.clear();
    };
    size_t i = 0;
    while (i < text.size()) {
        if (allowExpressions && text[i] == '[') {
            // Brackets nest (an expression may hold an index), so find the matching one.
            size_t depth = 0, end = i;
            // `depth` is 1 from the opening bracket on and the loop stops when it returns to 0, so
            // the unsigned count cannot wrap. `[a[0]]` has the inside `a[0]`.
            for (; end < text.size(); ++end) {
                if (text[end] == '[') ++depth;
                if (text[end] == ']' && --depth == 0) break;
            }
            if (end < text.size()) {
                flush();
                result.push_back({{}, parseExpression(text.substr(i + 1, end - i - 1))});
                i = end + 1;
                continue;
            }
        }
        // A bracket without its partner also lands here, and the search goes on right after it:
        // `[x [a.b]` gives the text `[x ` and one field.
        literal += text[i++];
    }
    flush();
    return result;
}

db::Value evaluate(const Expression& expression, const Scope& scope) {
    switch (expression.kind) {
        case Expression::Kind::Field:
            return scope.field(expression.dataSet, expression.field);
        case Expression::Kind::Variable: {
            auto value = scope.variable(expression.name);
            if (!value) return {};
            return *value;
        }
        case Expression::Kind::Page:
            return int64_t{scope.page()};
        case Expression::Kind::TotalPages:
            return int64_t{scope.totalPages()};
        case Expression::Kind::Line:
            return int64_t{scope.line()};
        case Expression::Kind::Date: {
            db::DateTime date = scope.now();
            date.hour = date.minute = date.second = 0;
            return date;
        }
        case Expression::Kind::Time: {
            const db::DateTime now = scope.now();
            char text[16];
            // The remainders keep each part to two digits at most, so the text fits its buffer
            // whatever the clock holds.
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour % 100, now.minute % 100,
                          now.second % 100);
            return std::string(text);
        }
        case Expression::Kind::Sum:
            return scope.sum(expression.dataSet, expression.field, expression.name);
        case Expression::Kind::Number:
            return expression.number;
        case Expression::Kind::Terms: {
            // Starting from zero makes a sum of nulls 0, not null: 100 + null - 2.5 is 97.5. Once
            // a step runs beyond the type, `total` is empty and the remaining terms are skipped.
            std::optional<db::Money> total = db::Money{};
            for (const auto& [negative, term] : expression.terms) {
                const auto amount = asAmount(evaluate(term, scope));
                if (!amount || !total) continue;  // null counts as nothing, as in a SUM
                total = negative ? total->minus(*amount) : total->plus(*amount);
            }
            return asValue(total);
        }
        case Expression::Kind::Words: {
            const auto amount = expression.terms.empty()
                                    ? std::nullopt
                                    : asAmount(evaluate(expression.terms.front().second, scope));
            if (!amount) return {};
            return app::bahtText(*amount);
        }
    }
    return {};
}

}  // namespace documents::report
