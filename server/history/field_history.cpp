#include "history/field_history.h"

#include <array>

#include "app/dates.h"
#include "db/money.h"
#include "history/action_names.h"
#include "history/history_list.h"
#include "history/values_text.h"
#include "web/row_json.h"
#include "workspace/change_log.h"

namespace history {
namespace {

namespace actions = workspace::actions;

// The records that can change each field.
struct AuditedField {
    const char* field;
    std::array<const char*, 3> actions;
};
constexpr std::array<AuditedField, 3> kFields{{
    {"banknumber", {actions::kEmployeeSave, actions::kEmployeeImport, actions::kEmployeeMove}},
    {"name", {actions::kEmployeeSave, actions::kEmployeeImport, actions::kEmployeeMove}},
    {"money", {actions::kPaymentSave, actions::kPaymentDelete, actions::kPaymentSave}},
}};

const AuditedField& fieldOf(const web::Call& call) {
    const std::string name = call.text("field");
    for (const AuditedField& field : kFields)
        if (name == field.field) return field;
    throw web::InvalidField("field");
}

db::DateTime dayAfter(db::DateTime day) {
    day.hour = day.minute = day.second = 0;
    if (++day.day > app::daysInMonth(day.year, day.month)) {
        day.day = 1;
        if (++day.month > 12) day.month = 1, ++day.year;
    }
    return day;
}

nlohmann::json valuesAt(const db::Row& row, const char* column) {
    const auto text = row.textOrNull(column);
    return text ? nlohmann::json::parse(*text, nullptr, false) : nlohmann::json();
}

// The field's value on one side of a record: absent when that side does not name it.
std::optional<nlohmann::json> sideValue(const nlohmann::json& values, const char* field) {
    if (!values.is_object()) return std::nullopt;
    const auto found = values.find(field);
    if (found == values.end()) return std::nullopt;
    return *found;
}

db::Value shown(const char* field, const std::optional<nlohmann::json>& value) {
    if (!value || value->is_null()) return {};
    if (!value->is_string()) return value->dump();
    const std::string& text = value->get_ref<const std::string&>();
    return std::string(field) == "money" ? amountText(text) : text;
}

// Over the figure on either side, in magnitude; a side that is no amount is passed over.
bool exceeds(const std::optional<nlohmann::json>& value, const std::optional<db::Money>& over) {
    if (!over) return true;
    if (!value || !value->is_string()) return false;
    try {
        const db::Money amount = db::Money::parse(value->get<std::string>());
        const db::Money magnitude =
            amount < db::Money{} ? db::Money::fromUnits(-amount.units()) : amount;
        return magnitude > *over;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace

void listFieldHistory(web::Call& call) {
    const AuditedField& field = fieldOf(call);
    const auto from = call.date("from"), to = call.date("to");
    const auto over = call.amount("over");
    if (!from || !to || *to < *from) call.reply.refuse(web::BoxKind::Warning, texts::kChooseDays);
    if (!workspace::historyAvailable(call)) {
        call.reply.data["missing"] = kMissingText;
        return;
    }
    db::Params params{
        {"groupdata", call.session.fields.GroupData}, {"from", *from}, {"to", dayAfter(*to)}};
    std::string names;
    for (size_t i = 0; i < field.actions.size(); ++i) {
        names += (i ? ", :a" : ":a") + std::to_string(i);
        params.emplace_back("a" + std::to_string(i), std::string(field.actions[i]));
    }
    auto& database = call.session.database();
    const db::ResultSet result = database.query(
        "SELECT id, changed, usercode, username, action, rowkey, montid, oldvalues, newvalues "
        "FROM changelog WHERE groupdata = :groupdata AND changed >= :from AND changed < :to AND "
        "action IN (" +
            names + ") ORDER BY id DESC",
        params);
    const std::vector<RecordKeys> keys = recordKeys(database, result);
    const RecordNames people = recordNames(database, result, keys);
    web::ValueRows rows;
    for (size_t i = 0; i < result.rows.size(); ++i) {
        const db::Row& row = result.rows[i];
        const auto before = sideValue(valuesAt(row, "oldvalues"), field.field);
        const auto after = sideValue(valuesAt(row, "newvalues"), field.field);
        if (!before && !after) continue;
        if (!exceeds(before, over) && !exceeds(after, over)) continue;
        rows.push_back({row.value("id"), row.value("changed"), row.value("usercode"),
                        row.value("username"), row.value("action"), row.value("montid"),
                        people.employees(keys[i].codes), people.items(keys[i].lcodes),
                        shown(field.field, before), shown(field.field, after)});
    }
    call.reply.data["actions"] = actionNames();
    web::answerValues(call.reply,
                      {"id", "changed", "usercode", "username", "action", "montid", "employee",
                       "item", "before", "after"},
                      rows);
}

}  // namespace history
