#include "ledger/catalogue_save.h"

#include "app/calendar.h"
#include "app/tax_mark.h"
#include "db/transaction.h"
#include "ledger/catalogue_list.h"
#include "web/row_version.h"
#include "workspace/change_log.h"
#include "workspace/closed_months.h"
#include "workspace/kept_rows.h"

namespace ledger {
namespace {

struct Column {
    const char* name;
    db::Value value;  // null: written as NULL (or left out of an insert)
};

db::Value textValue(const nlohmann::json& value, const char* name) {
    if (value.is_null()) return {};
    if (!value.is_string()) throw web::InvalidField(name);
    return value.get<std::string>();
}

db::Value wholeValue(const nlohmann::json& value, const char* name) {
    if (value.is_null()) return {};
    if (value.is_number_integer()) return value.get<int64_t>();
    if (!value.is_string()) throw web::InvalidField(name);
    std::string digits = value.get<std::string>();
    if (digits.empty()) return {};
    try {
        size_t used = 0;
        int64_t number = std::stoll(digits, &used);
        if (used != digits.size()) throw web::InvalidField(name);
        return number;
    } catch (const std::logic_error&) {
        throw web::InvalidField(name);
    }
}

db::Value flagValue(const nlohmann::json& value, const char* name) {
    if (value.is_null()) return {};
    if (value.is_boolean()) return value.get<bool>();
    if (value.is_number_integer()) return value.get<int64_t>() != 0;
    throw web::InvalidField(name);
}

// One of the stored words; null leaves the item to its kind.
db::Value markValue(const nlohmann::json& value) {
    if (value.is_null()) return {};
    if (!value.is_string() || !app::taxMarkOf(value.get<std::string>()))
        throw web::InvalidField("taxmark");
    return value.get<std::string>();
}

std::vector<Column> columnsOf(const nlohmann::json& values) {
    if (!values.is_object()) throw web::InvalidField("values");
    auto field = [&](const char* name) {
        auto it = values.find(name);
        return it == values.end() ? nlohmann::json() : *it;
    };
    return {{"lcode", textValue(field("lcode"), "lcode")},
            {"lcase", wholeValue(field("lcase"), "lcase")},
            {"lname", textValue(field("lname"), "lname")},
            {"lsname", textValue(field("lsname"), "lsname")},
            {"cstat", flagValue(field("cstat"), "cstat")},
            {"taxmark", markValue(field("taxmark"))}};
}

bool isNull(const db::Value& value) {
    return std::holds_alternative<std::monostate>(value);
}

// NULL as the literal, so that no engine has to guess the type of an untyped NULL parameter.
std::string placeholder(const Column& column, db::Params& params) {
    if (isNull(column.value)) return "NULL";
    params.emplace_back(column.name, column.value);
    return std::string(":") + column.name;
}

// A column left NULL is left out of the insert, so that the database's own rule for a missing
// value answers (cstat: NOT NULL).
void insertItem(db::Connection& connection, const std::vector<Column>& columns) {
    db::Params params;
    std::string names, values;
    for (const auto& column : columns) {
        if (isNull(column.value)) continue;
        names += (names.empty() ? "" : ", ") + std::string(column.name);
        values += (values.empty() ? "" : ", ") + placeholder(column, params);
    }
    connection.execute("INSERT INTO datalist (" + names + ") VALUES (" + values + ")", params);
}

bool updateItem(db::Connection& connection, const std::vector<Column>& columns,
                const std::string& key, int64_t version) {
    db::Params params{{"key", key}, {"rowver", version}};
    std::string sets;
    for (const auto& column : columns)
        sets += std::string(column.name) + " = " + placeholder(column, params) + ", ";
    return connection.execute("UPDATE datalist SET " + sets +
                                  "rowver = rowver + 1 WHERE lcode = :key AND rowver = :rowver",
                              params) == 1;
}

bool itemExists(db::Connection& connection, const std::string& key) {
    return connection.query("SELECT COUNT(*) AS n FROM datalist WHERE lcode = :key", {{"key", key}})
               .rows.at(0)
               .integer("n") > 0;
}

// Nothing was written under the version read: changed by someone else, or gone.
[[noreturn]] void refuseUnwritten(web::Call& call, const std::string& key) {
    if (itemExists(call.session.database(), key)) web::refuseChangedElsewhere(call);
    call.reply.refuse(web::BoxKind::Warning, texts::kItemGone);
}

nlohmann::json recorded(const db::Value& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<int64_t>(&value)) return *number;
    if (const auto* flag = std::get_if<bool>(&value)) return *flag;
    return nullptr;
}

nlohmann::json recorded(const std::vector<Column>& columns) {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& column : columns) values[column.name] = recorded(column.value);
    return values;
}

// The item as stored, in the record's form; null when it is gone.
nlohmann::json storedItem(db::Connection& connection, const std::string& key) {
    auto result = connection.query(
        "SELECT lcode, lcase, lname, lsname, cstat, taxmark FROM datalist WHERE lcode = :key",
        {{"key", key}});
    if (result.rows.empty()) return nullptr;
    const db::Row& row = result.rows[0];
    auto text = [&](const char* name) {
        auto value = row.textOrNull(name);
        return value ? nlohmann::json(*value) : nlohmann::json();
    };
    return {
        {"lcode", text("lcode")},
        {"lcase", row.isNull("lcase") ? nlohmann::json() : nlohmann::json(row.integer("lcase"))},
        {"lname", text("lname")},
        {"lsname", text("lsname")},
        {"cstat", row.isNull("cstat") ? nlohmann::json() : nlohmann::json(row.boolean("cstat"))},
        {"taxmark", text("taxmark")}};
}

// The months closed in the books that hold payment rows of the item: its summary rows join the
// catalogue, so the item keeps its code while they do.
void refuseClosedItem(web::Call& call, const std::string& key, const char* what) {
    if (!workspace::booksAvailable(call)) return;
    std::string months;
    call.session.database().forEach(
        "SELECT DISTINCT P.montid FROM payment P JOIN closedemployees S ON S.code = P.code AND "
        "S.montid = P.montid WHERE P.lcode = :key ORDER BY P.montid",
        {{"key", key}}, [&](const db::Row& row) {
            months += (months.empty() ? "" : ", ") + calendar::shownMonth(row.text(0));
        });
    if (!months.empty())
        call.reply.refuse(web::BoxKind::Warning,
                          std::string(what) + " เพราะมีรายการเงินในเดือนที่ปิดงวดแล้ว (" + months + ")");
}

std::optional<std::string> keyOf(const db::Value& lcode) {
    if (const auto* text = std::get_if<std::string>(&lcode)) return *text;
    return std::nullopt;
}

}  // namespace

void saveCatalogueItem(web::Call& call) {
    const std::string key = call.text("key");
    const int64_t version = key.empty() ? 0 : web::rowVersion(call);
    auto it = call.body.find("values");
    auto columns = columnsOf(it == call.body.end() ? nlohmann::json::object() : *it);
    auto& database = call.session.database();
    db::Transaction transaction(database);
    workspace::Change change;
    change.action = workspace::actions::kItemSave;
    if (key.empty()) {
        insertItem(database, columns);
        change.key = keyOf(columns[0].value);
        change.after = recorded(columns);
    } else {
        if (keyOf(columns[0].value) != key) refuseClosedItem(call, key, texts::kRecodeClosed);
        // The item as stored when the change is made, read under its transaction.
        const nlohmann::json stored = storedItem(database, key);
        if (!updateItem(database, columns, key, version)) refuseUnwritten(call, key);
        change.key = key;
        std::tie(change.before, change.after) = workspace::changedFields(stored, recorded(columns));
    }
    workspace::recordChange(call, change);
    transaction.commit();
    const db::Value& lcode = columns[0].value;
    call.reply.data["row"] = isNull(lcode) ? nlohmann::json(nullptr)
                                           : catalogueItem(database, std::get<std::string>(lcode));
}

// An item already gone is no error.
void deleteCatalogueItem(web::Call& call) {
    const std::string key = call.text("key");
    const int64_t version = web::rowVersion(call);
    auto& database = call.session.database();
    db::Transaction transaction(database);
    refuseClosedItem(call, key, texts::kDeleteClosed);
    nlohmann::json stored = storedItem(database, key);
    const db::Params params{{"key", key}, {"rowver", version}};
    workspace::KeptRows kept;
    if (workspace::booksAvailable(call))
        kept = workspace::keepRows(database, "datalist",
                                   "SELECT * FROM datalist WHERE lcode = :key AND rowver = :rowver",
                                   params);
    if (database.execute("DELETE FROM datalist WHERE lcode = :key AND rowver = :rowver", params) ==
        0) {
        if (itemExists(database, key)) web::refuseChangedElsewhere(call);
        return;  // already gone
    }
    workspace::recordChange(call, {workspace::actions::kItemDelete, key, std::nullopt,
                                   std::move(stored), nullptr, std::move(kept.text)});
    transaction.commit();
}

}  // namespace ledger
