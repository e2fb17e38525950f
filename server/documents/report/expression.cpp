#include "documents/report/expression.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace documents::report {
namespace {

std::string_view trim(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

bool equalsNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// `<dataSet."field">`, `dataSet."field"` or `dataSet.field`; false when it is none of them.
bool parseField(std::string_view text, std::string& dataSet, std::string& field) {
    text = trim(text);
    if (text.size() >= 2 && text.front() == '<' && text.back() == '>') {
        text = trim(text.substr(1, text.size() - 2));
    }
    const auto dot = text.find('.');
    if (dot == std::string_view::npos || dot == 0) return false;
    const std::string_view set = trim(text.substr(0, dot));
    std::string_view name = trim(text.substr(dot + 1));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        name = name.substr(1, name.size() - 2);
    } else if (name.find_first_of("\" ") != std::string_view::npos) {
        return false;
    }
    if (name.empty() || set.find_first_of("\"<>() ") != std::string_view::npos) return false;
    dataSet = set;
    field = name;
    return true;
}

}  // namespace

Expression parseExpression(std::string_view inner) {
    const std::string_view text = trim(inner);
    Expression result;
    if (equalsNoCase(text, "Page#")) {
        result.kind = Expression::Kind::Page;
    } else if (equalsNoCase(text, "TotalPages#")) {
        result.kind = Expression::Kind::TotalPages;
    } else if (equalsNoCase(text, "Line#")) {
        result.kind = Expression::Kind::Line;
    } else if (equalsNoCase(text, "Date")) {
        result.kind = Expression::Kind::Date;
    } else if (equalsNoCase(text, "Time")) {
        result.kind = Expression::Kind::Time;
    } else if (text.size() > 4 && equalsNoCase(text.substr(0, 3), "SUM") &&
               trim(text.substr(3)).starts_with('(') && text.back() == ')') {
        std::string_view args = trim(text.substr(3));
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
        const std::string_view band =
            comma == std::string_view::npos ? std::string_view{} : trim(args.substr(comma + 1));
        if (parseField(args.substr(0, comma), result.dataSet, result.field) &&
            band.find_first_of(",\"<>() ") == std::string_view::npos) {
            result.kind = Expression::Kind::Sum;
            result.name = band;
        } else {
            result = {};
            result.name = text;  // no such variable: prints empty
        }
    } else if (parseField(text, result.dataSet, result.field)) {
        result.kind = Expression::Kind::Field;
    } else {
        std::string_view name = text;
        if (name.size() >= 2 && name.front() == '<' && name.back() == '>') {
            name = trim(name.substr(1, name.size() - 2));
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
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", now.hour % 100, now.minute % 100,
                          now.second % 100);
            return std::string(text);
        }
        case Expression::Kind::Sum:
            return scope.sum(expression.dataSet, expression.field, expression.name);
    }
    return {};
}

}  // namespace documents::report
