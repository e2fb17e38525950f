#pragma once
// Result rows as the JSON that lists send to the browser. The client knows each field by a fixed
// name, while engines differ in the case of column names (PostgreSQL folds them), so the fields
// are named here and found in the result without regard to case.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "db/column_sink.h"
#include "db/result_set.h"
#include "web/reply.h"

namespace web {

// A JSON array written as text, one element after another: a long list's answer without a tree
// (see Reply::rawField).
class JsonList {
  public:
    // Opens the next element; its JSON text is appended to the buffer returned.
    std::string& next();
    size_t size() const { return size_; }
    // The array's text, "[...]"; the list starts empty again.
    std::string take();

  private:
    std::string text_;
    size_t size_ = 0;
};

// Texts as strings, whole numbers as numbers, amounts as exact decimal strings ("1234.5"),
// date-times as "YYYY-MM-DD HH:MM:SS", NULL as null. Binary fields never travel in a list:
// asking for one is a programming error. Fields named as flags are Booleans whatever the engine
// stores (a whole number: not 0 is true).
class RowJson {
  public:
    explicit RowJson(std::vector<std::string> fields, std::vector<std::string> flags = {});

    // The tree form, for short lists and single rows.
    nlohmann::json operator()(const db::Row& row);
    nlohmann::json all(const db::ResultSet& result);

    // The text form, for long lists: the row's values as an array in the fields' order, the
    // same values as the tree's answer would carry, written straight into the list (see
    // answerRows).
    void writeValues(const db::Row& row, JsonList& list);
    // The same array appended to `out`: a list element that carries more values after them.
    void writeValues(const db::Row& row, std::string& out);
    // The field names as a JSON array.
    std::string names() const;

  private:
    friend class JsonRowSink;
    void findPositions(const db::Row& row);

    db::Value valueOf(const db::Row& row, size_t field) const;
    void writeValue(const db::Row& row, size_t field, std::string& out) const;

    std::vector<std::string> fields_;
    std::vector<bool> isFlag_;
    std::vector<std::string> keys_;  // each field's "name" as JSON text
    std::vector<size_t> positions_;  // found on the first row, used for every other
};

// The text form written straight from a statement's columns, without a Row in between (pass it
// to db::Connection::forEach): the same values as RowJson::writeValues writes, into list().
class JsonRowSink final : public db::ColumnSink {
  public:
    explicit JsonRowSink(const RowJson& json) : json_(json) {}

    JsonList& list() { return list_; }
    // A row made in C++ (a fold of the statement's rows), written as its columns would be.
    void add(const db::Row& row);

    void start(const std::vector<std::string>& columnNames) override;
    void null(size_t column) override;
    void integer(size_t column, int64_t value) override;
    void amount(size_t column, db::Money value) override;
    void text(size_t column, std::string_view value) override;
    void value(size_t column, const db::Value& value) override;
    void endRow() override;

  private:
    static constexpr size_t kUnused = static_cast<size_t>(-1);
    // Room for a column's JSON of at most `bytes` bytes in the row's buffer, after its separator
    // when the fields are the columns in order; nothing for a column that is no field.
    char* room(size_t column, size_t bytes);
    // Ends the column's JSON at `end`.
    void written(size_t column, char* end);
    void write(size_t column, std::string_view json);

    const RowJson& json_;
    std::vector<size_t> fieldOf_;  // per column
    bool inOrder_ = false;
    // The row's JSON as it is written: "[a,b,c" when in order, else each field's text at its
    // own place (spans_), put in order at the row's end.
    std::unique_ptr<char[]> buffer_;
    size_t capacity_ = 0;
    size_t used_ = 0;
    std::vector<std::pair<size_t, size_t>> spans_;  // per field, when not in order
    JsonList list_;
};

// A long list's answer: {"fields": [names], "rows": [[values], ...]}. Each field is named once
// rather than in every row, which was a third of a list's bytes and of its writing; the
// client's API module makes the row objects again.
void answerRows(Reply& reply, const RowJson& json, JsonList& list);

// The same answer for a list made in C++ rather than read as result rows: one row of values per
// element, in the fields' order.
using ValueRows = std::vector<std::vector<db::Value>>;
void answerValues(Reply& reply, const std::vector<std::string>& fields, const ValueRows& rows);

nlohmann::json valueToJson(const db::Value& value);
// Appends the value's JSON text as an answer carries it (invalid UTF-8 replaced by U+FFFD).
void appendJson(std::string& out, const db::Value& value);
void appendJsonString(std::string& out, std::string_view text);
// The most a text of `bytes` bytes takes as a JSON string (every byte escaped, and the quotes).
constexpr size_t jsonRoom(size_t bytes) {
    return 6 * bytes + 2;
}
// Writes the text as a JSON string at `out`, which has jsonRoom(text.size()) bytes of room;
// gives the end of what it wrote.
char* writeJsonString(char* out, std::string_view text);

}  // namespace web
