#include "workspace/personnel_save.h"

#include <array>

#include "db/transaction.h"
#include "web/row_version.h"
#include "workspace/change_log.h"
#include "workspace/employee_hold.h"
#include "workspace/employee_key.h"
#include "workspace/identity_numbers.h"
#include "workspace/personnel_list.h"
#include "workspace/personnel_move.h"

namespace workspace {
namespace {

// Every other column is the server's or another screen's.
constexpr std::array<const char*, 13> kEditable{
    "code",   "employid", "idcard", "taxid",     "address", "positionid", "banknumber",
    "status", "name",     "dept",   "groupdata", "sortby",  "password"};

struct Assignment {
    std::string column;
    db::Value value;  // null: the column becomes NULL
};

// The editable columns the browser sent, as given; the database alone judges them. A password
// left empty keeps the stored one.
std::vector<Assignment> assignments(const nlohmann::json& values) {
    if (!values.is_object()) throw web::InvalidField("values");
    std::vector<Assignment> out;
    for (const char* column : kEditable) {
        auto it = values.find(column);
        if (it == values.end()) continue;
        if (!it->is_null() && !it->is_string()) throw web::InvalidField(column);
        db::Value value = it->is_null() ? db::Value() : db::Value(it->get<std::string>());
        if (std::string_view(column) == "password" && !it->is_string()) continue;
        if (std::string_view(column) == "password" && it->get<std::string>().empty()) continue;
        out.push_back({column, std::move(value)});
    }
    return out;
}

const Assignment* find(const std::vector<Assignment>& list, std::string_view column) {
    for (const auto& a : list)
        if (a.column == column) return &a;
    return nullptr;
}

bool isNull(const db::Value& value) {
    return std::holds_alternative<std::monostate>(value);
}

// NULL goes into the statement as the literal, so that no engine has to guess the type of an
// untyped NULL parameter.
std::string placeholder(const Assignment& a, db::Params& params) {
    if (isNull(a.value)) return "NULL";
    std::string name = "v_" + a.column;
    params.emplace_back(name, a.value);
    return ":" + name;
}

// A new employee is always of the session's group, whatever the call says. Gives the columns
// written.
std::vector<Assignment> insertEmployee(db::Connection& connection, std::vector<Assignment> columns,
                                       const std::string& group) {
    std::erase_if(columns, [](const Assignment& a) { return a.column == "groupdata"; });
    columns.push_back({"groupdata", group});
    const Assignment* status = find(columns, "status");
    if (!status || isNull(status->value)) {
        std::erase_if(columns, [](const Assignment& a) { return a.column == "status"; });
        columns.push_back({"status", std::string("001")});
    }
    db::Params params;
    std::string names, values;
    for (const auto& a : columns) {
        names += (names.empty() ? "" : ", ") + a.column;
        values += (values.empty() ? "" : ", ") + placeholder(a, params);
    }
    connection.execute("INSERT INTO employees (" + names + ") VALUES (" + values + ")", params);
    return columns;
}

// False when the row is gone, has changed since the browser read it (its version), or the key
// now matches more than one row.
bool updateEmployee(db::Connection& connection, const std::vector<Assignment>& columns,
                    const std::string& group, const EmployeeKey& key, int64_t version) {
    db::Params params{{"groupdata", group}, {"rowver", version}};
    addKeyParam(params, key);
    std::string sets;
    for (const auto& a : columns) sets += a.column + " = " + placeholder(a, params) + ", ";
    // UPDATE takes no alias on every engine: the condition names the table itself.
    std::string condition = key ? "code = :key" : "code IS NULL";
    return connection.execute("UPDATE employees SET " + sets +
                                  "rowver = rowver + 1 WHERE groupdata = :groupdata AND " +
                                  condition + " AND rowver = :rowver",
                              params) == 1;
}

// The group an update names when it is not the session's: a move, to a group that exists.
std::optional<std::string> movedTo(web::Call& call, const std::vector<Assignment>& columns,
                                   const std::string& group) {
    const Assignment* groupdata = find(columns, "groupdata");
    if (!groupdata) return std::nullopt;
    if (const auto* same = std::get_if<std::string>(&groupdata->value); same && *same == group)
        return std::nullopt;
    return checkedTarget(call, groupdata->value).code;
}

// The columns as the change history records them; compared unmasked, masked when written.
nlohmann::json recorded(const std::vector<Assignment>& columns) {
    nlohmann::json values = nlohmann::json::object();
    for (const auto& a : columns) {
        if (const auto* text = std::get_if<std::string>(&a.value))
            values[a.column] = *text;
        else if (const auto* bytes = std::get_if<db::Bytes>(&a.value))
            values[a.column] = pictureSize(*bytes);
        else
            values[a.column] = nullptr;
    }
    return values;
}

nlohmann::json storedValues(db::Connection& connection, const std::string& group,
                            const EmployeeKey& key, bool withPicture) {
    std::string columns;
    for (const char* column : kEditable)
        columns += std::string(columns.empty() ? "" : ", ") + "E." + column;
    if (withPicture) columns += ", E.picture";
    db::Params params{{"groupdata", group}};
    addKeyParam(params, key);
    auto result = connection.query("SELECT " + columns +
                                       " FROM employees E WHERE E.groupdata = :groupdata AND " +
                                       keyCondition(key),
                                   params);
    if (result.rows.size() != 1) return nullptr;
    const db::Row& row = result.rows[0];
    nlohmann::json values = nlohmann::json::object();
    for (const char* column : kEditable) {
        auto text = row.textOrNull(column);
        values[column] = text ? nlohmann::json(*text) : nlohmann::json();
    }
    if (withPicture)
        values["picture"] =
            row.isNull("picture") ? nlohmann::json() : pictureSize(row.bytes("picture"));
    return values;
}

void recordSave(web::Call& call, const char* action, const EmployeeKey& key, nlohmann::json before,
                nlohmann::json after) {
    maskSecret(before, "password");
    maskSecret(after, "password");
    recordChange(call, {action, key, std::nullopt, std::move(before), std::move(after)});
}

// The numbers the save sets that fail their check, one line each.
std::vector<std::string> identityWarnings(const std::vector<Assignment>& columns) {
    std::vector<std::string> lines;
    for (const IdentityField& field : kIdentityFields) {
        const Assignment* typed = find(columns, field.column);
        const auto* text = typed ? std::get_if<std::string>(&typed->value) : nullptr;
        if (!text) continue;
        if (auto line = identityWarning(field, *text)) lines.push_back(std::move(*line));
    }
    return lines;
}

bool flag(const web::Call& call, const char* name) {
    auto it = call.body.find(name);
    if (it == call.body.end() || it->is_null()) return false;
    if (!it->is_boolean()) throw web::InvalidField(name);
    return it->get<bool>();
}

}  // namespace

void savePersonnel(web::Call& call) {
    const std::string& group = call.session.fields.GroupData;
    const EmployeeKey key = keyField(call);
    const bool inserting = flag(call, "inserting");
    const bool withPicture = flag(call, "pendingPicture");
    auto it = call.body.find("values");
    std::vector<Assignment> columns =
        assignments(it == call.body.end() ? nlohmann::json::object() : *it);
    if (!withPicture) call.session.pendingPicture.reset();
    if (withPicture && call.session.pendingPicture)
        columns.push_back({"picture", *call.session.pendingPicture});

    auto& database = call.session.database();
    const int64_t version = inserting ? 0 : web::rowVersion(call);
    if (!inserting && !findInGroup(call, key))
        call.reply.refuse(web::BoxKind::Warning, texts::kEmployeeGone);
    const auto move = inserting ? std::nullopt : movedTo(call, columns, group);
    if (move && !flag(call, "moveConfirmed")) refuseUnconfirmedMove(call, key, *move);
    db::Transaction transaction(database);
    // The rows that go along are counted while the employee is held: a payment write that
    // holds it first commits before the count, one that comes later finds it moved.
    if (move && key) holdEmployees(database, {*key});
    const int64_t movedRows = move ? paymentRowsOf(database, key) : 0;
    if (inserting) {
        const auto written = insertEmployee(database, columns, group);
        const Assignment* code = find(written, "code");
        recordSave(call, actions::kEmployeeSave,
                   code && !isNull(code->value) ? EmployeeKey(std::get<std::string>(code->value))
                                                : EmployeeKey(),
                   nullptr, recorded(written));
    } else {
        // The row as stored when the change is made, read under its transaction.
        const nlohmann::json stored =
            storedValues(database, group, key, find(columns, "picture") != nullptr);
        if (!updateEmployee(database, columns, group, key, version)) {
            if (findInGroup(call, key)) web::refuseChangedElsewhere(call);
            call.reply.refuse(web::BoxKind::Warning, texts::kEmployeeGone);
        }
        auto [before, after] = changedFields(stored, recorded(columns));
        // A new picture is recorded even when its size happens to be the old one's.
        if (const Assignment* picture = find(columns, "picture")) {
            before["picture"] = stored.is_object() ? stored["picture"] : nullptr;
            after["picture"] = pictureSize(std::get<db::Bytes>(picture->value));
        }
        if (move) after["paymentRows"] = movedRows;
        recordSave(call, move ? actions::kEmployeeMove : actions::kEmployeeSave, key,
                   std::move(before), std::move(after));
    }
    transaction.commit();
    call.session.pendingPicture.reset();
    if (move) logMove(call, key, *move, movedRows);

    // The row under the code it has now; none when it has moved to another group.
    EmployeeKey saved = inserting ? EmployeeKey() : key;
    if (const Assignment* code = find(columns, "code"))
        saved = isNull(code->value) ? EmployeeKey() : std::get<std::string>(code->value);
    call.reply.data["row"] = readEmployee(database, group, saved);
    if (auto box = identityWarningBox(identityWarnings(columns)))
        call.reply.box(web::BoxKind::Warning, *box);
}

nlohmann::json recordedEmployee(db::Connection& connection, const std::string& group,
                                const EmployeeKey& key, bool withPicture) {
    nlohmann::json values = storedValues(connection, group, key, withPicture);
    maskSecret(values, "password");
    return values;
}

}  // namespace workspace
