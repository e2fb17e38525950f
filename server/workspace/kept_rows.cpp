#include "workspace/kept_rows.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "common/base64.h"
#include "db/batch_insert.h"
#include "db/column_sink.h"
#include "db/columns.h"
#include "web/row_json.h"

namespace workspace {
namespace {

enum class Kind { Unknown, Text, Integer, Amount, DateTime, Bytes, Flag };

constexpr std::array<const char*, 7> kKindNames{"text",     "text",  "integer", "amount",
                                                "datetime", "bytes", "flag"};

// The tables whose rows a delete keeps, and the column each one's database generates.
struct KeptTable {
    const char* name;
    const char* generated;  // nullptr: none
};
constexpr std::array<KeptTable, 3> kTables{
    {{"payment", "id"}, {"employees", nullptr}, {"datalist", nullptr}}};

const KeptTable* keptTable(std::string_view name) {
    for (const KeptTable& table : kTables)
        if (name == table.name) return &table;
    return nullptr;
}

// The rows as JSON text, straight from the statement's columns.
class KeptRowsSink final : public db::ColumnSink {
  public:
    void start(const std::vector<std::string>& columnNames) override {
        names_ = columnNames;
        kinds_.assign(columnNames.size(), Kind::Unknown);
    }
    void null(size_t column) override { next(column) += "null"; }
    void integer(size_t column, int64_t value) override {
        seen(column, Kind::Integer);
        next(column) += std::to_string(value);
    }
    void amount(size_t column, db::Money value) override {
        seen(column, Kind::Amount);
        std::string& out = next(column);
        out += '"';
        out += value.toString();
        out += '"';
    }
    void text(size_t column, std::string_view value) override {
        seen(column, Kind::Text);
        web::appendJsonString(next(column), value);
    }
    void value(size_t column, const db::Value& value) override {
        if (std::holds_alternative<std::monostate>(value)) return null(column);
        if (const auto* number = std::get_if<int64_t>(&value)) return integer(column, *number);
        if (const auto* money = std::get_if<db::Money>(&value)) return amount(column, *money);
        if (const auto* text = std::get_if<std::string>(&value)) return this->text(column, *text);
        if (const auto* flag = std::get_if<bool>(&value)) {
            seen(column, Kind::Flag);
            next(column) += *flag ? "true" : "false";
        } else if (const auto* time = std::get_if<db::DateTime>(&value)) {
            seen(column, Kind::DateTime);
            web::appendJsonString(next(column), time->toIso());
        } else if (const auto* bytes = std::get_if<db::Bytes>(&value)) {
            seen(column, Kind::Bytes);
            web::appendJsonString(next(column), common::toBase64(*bytes));
        }
    }
    void endRow() override {
        rows_ += ']';
        ++count_;
    }

    KeptRows finish(const std::string& table) && {
        std::string text = "{\"table\":";
        web::appendJsonString(text, table);
        text += ",\"fields\":[";
        for (size_t i = 0; i < names_.size(); ++i) {
            if (i) text += ',';
            web::appendJsonString(text, names_[i]);
        }
        text += "],\"kinds\":[";
        for (size_t i = 0; i < kinds_.size(); ++i) {
            if (i) text += ',';
            text += '"';
            text += kKindNames[static_cast<size_t>(kinds_[i])];
            text += '"';
        }
        text += "],\"rows\":[";
        text += rows_;
        text += "]}";
        return {std::move(text), count_};
    }

  private:
    std::string& next(size_t column) {
        if (column == 0)
            rows_ += count_ == 0 ? "[" : ",[";
        else
            rows_ += ',';
        return rows_;
    }
    void seen(size_t column, Kind kind) {
        if (kinds_[column] == Kind::Unknown) kinds_[column] = kind;
    }

    std::vector<std::string> names_;
    std::vector<Kind> kinds_;
    std::string rows_;
    int64_t count_ = 0;
};

Kind kindNamed(const std::string& name) {
    for (size_t i = 1; i < kKindNames.size(); ++i)
        if (name == kKindNames[i]) return static_cast<Kind>(i);
    throw std::invalid_argument("kept rows: unknown kind " + name);
}

// A column name written into a statement: letters, digits and underscores only.
void checkName(const std::string& name) {
    const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_';
    });
    if (!plain) throw std::invalid_argument("kept rows: a field named " + name);
}

db::DateTime dateTimeOf(const std::string& text) {
    db::DateTime time;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &time.year, &time.month, &time.day,
                    &time.hour, &time.minute, &time.second) != 6)
        throw std::invalid_argument("kept rows: a date-time " + text);
    return time;
}

// A kept value as its column's kind wants it bound.
db::Value valueOf(const nlohmann::json& value, Kind kind) {
    if (value.is_null()) return {};
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<int64_t>();
    if (!value.is_string()) throw std::invalid_argument("kept rows: a value " + value.dump());
    const std::string& text = value.get_ref<const std::string&>();
    switch (kind) {
        case Kind::Amount:
            return db::Money::parse(text);
        case Kind::DateTime:
            return dateTimeOf(text);
        case Kind::Bytes:
            return common::fromBase64(text);
        default:
            return text;
    }
}

}  // namespace

KeptRows keepRows(db::Connection& connection, const std::string& table, const std::string& select,
                  const db::Params& params) {
    KeptRowsSink sink;
    connection.forEach(select, params, sink);
    return std::move(sink).finish(table);
}

KeptRows deleteKeepingRows(db::Connection& connection, const std::string& table,
                           const std::string& fromWhere, const db::Params& params) {
    KeptRows kept = keepRows(connection, table, "SELECT * " + fromWhere, params);
    // The caller holds the rows' writers off: nothing came between the read and the delete.
    if (connection.execute("DELETE " + fromWhere, params) != kept.count)
        throw db::Error("The delete removed other rows than it kept");
    return kept;
}

std::optional<size_t> RowsToRestore::field(std::string_view name) const {
    return db::Columns(fields).find(name);
}

RowsToRestore readKeptRows(std::string_view text) {
    const auto json = nlohmann::json::parse(text, nullptr, false);
    if (!json.is_object() || !json["table"].is_string() || !json["fields"].is_array() ||
        !json["kinds"].is_array() || !json["rows"].is_array() ||
        json["fields"].size() != json["kinds"].size())
        throw std::invalid_argument("kept rows: not kept rows");
    RowsToRestore out;
    out.table = json["table"].get<std::string>();
    if (!keptTable(out.table)) throw std::invalid_argument("kept rows: a table " + out.table);
    std::vector<Kind> kinds;
    for (const auto& field : json["fields"]) {
        out.fields.push_back(field.get<std::string>());
        checkName(out.fields.back());
    }
    for (const auto& kind : json["kinds"]) kinds.push_back(kindNamed(kind.get<std::string>()));
    for (const auto& row : json["rows"]) {
        if (!row.is_array() || row.size() != kinds.size())
            throw std::invalid_argument("kept rows: a row of another width");
        auto& values = out.rows.emplace_back();
        values.reserve(kinds.size());
        for (size_t i = 0; i < kinds.size(); ++i) values.push_back(valueOf(row[i], kinds[i]));
    }
    return out;
}

void writeRowsBack(db::Connection& connection, const RowsToRestore& rows) {
    const KeptTable* table = keptTable(rows.table);
    if (!table) throw std::invalid_argument("kept rows: a table " + rows.table);
    const bool ownIds = table->generated && rows.field(table->generated);
    const auto& dialect = connection.dialect();
    if (ownIds)
        if (auto sql = dialect.explicitIds(rows.table, true)) connection.execute(*sql);
    // SQL Server takes at most 2,100 parameters a statement.
    const int perStatement = static_cast<int>(std::max<size_t>(1, 2000 / rows.fields.size()));
    db::BatchInsert insert(connection, rows.table, rows.fields, std::min(perStatement, 100));
    for (const auto& row : rows.rows) insert.add(row);
    insert.flush();
    if (ownIds)
        if (auto sql = dialect.explicitIds(rows.table, false)) connection.execute(*sql);
}

}  // namespace workspace
