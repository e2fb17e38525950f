#pragma once
// Expressions inside a memo's text, e.g. "เงินเดือน [frxDBDataset1."salary"] บาท": parsing and
// evaluation, free of any layout so that both can be checked case by case.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/value.h"

namespace documents::report {

struct Expression {
    enum class Kind {
        Field,       // <dataSet."field">
        Variable,    // anything else: asked of the caller by its exact name
        Page,        // Page#
        TotalPages,  // TotalPages#
        Line,        // Line#: the row number within the data band
        Date,
        Time,
        Sum,     // SUM(<dataSet."field">[, band])
        Number,  // a literal amount, e.g. 0.5
        Terms,   // fields, sums and numbers added and subtracted: a net amount
        Words,   // BahtText(<amount>): the amount in Thai words, as cheques write it
    } kind = Kind::Variable;
    std::string dataSet, field;  // Field, Sum
    std::string name;            // Variable: its name; Sum: the band, empty for "this band"
    db::Money number;            // Number
    // Terms: each with its sign (true: subtracted); Words: its one argument.
    std::vector<std::pair<bool, Expression>> terms;
    bool operator==(const Expression&) const = default;
};

// Text between expressions, or one expression.
struct Segment {
    std::string literal;
    std::optional<Expression> expression;
    bool operator==(const Segment&) const = default;
};

// Splits a memo's text at its square brackets. An opening bracket without its closing one is
// plain text; so is everything when the memo does not allow expressions.
std::vector<Segment> parseText(std::string_view text, bool allowExpressions = true);
// The inside of one pair of brackets.
Expression parseExpression(std::string_view inner);

// What an expression can see while it is evaluated.
class Scope {
  public:
    virtual ~Scope() = default;
    // Null when the data set or the field does not exist.
    virtual db::Value field(const std::string& dataSet, const std::string& field) const = 0;
    virtual std::optional<std::string> variable(const std::string& name) const = 0;
    virtual int page() const = 0;
    virtual int totalPages() const = 0;
    virtual int line() const = 0;
    virtual db::DateTime now() const = 0;
    // Null when the band is unknown or the sum runs beyond the type; otherwise the exact sum of
    // the field's numbers.
    virtual db::Value sum(const std::string& dataSet, const std::string& field,
                          const std::string& band) const = 0;
};

// Never throws: what cannot be found is null.
db::Value evaluate(const Expression& expression, const Scope& scope);

}  // namespace documents::report
