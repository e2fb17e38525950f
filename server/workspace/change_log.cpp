#include "workspace/change_log.h"

#include "session/change_history.h"

namespace workspace {
namespace {

std::optional<std::string> jsonText(const nlohmann::json& values) {
    if (values.is_null()) return std::nullopt;
    return values.dump();
}

// An edit that changed no field: the save still happened, but there is nothing to record.
bool changesNothing(const Change& change) {
    return change.before.is_object() && change.before.empty() && change.after.is_object() &&
           change.after.empty();
}

}  // namespace

bool historyAvailable(const web::Call& call) {
    return call.session.historyAvailable;
}

std::optional<int64_t> recordChange(web::Call& call, const Change& change) {
    if (!historyAvailable(call) || changesNothing(change)) return std::nullopt;
    const session::SessionFields& fields = call.session.fields;
    db::Params params{{"changed", call.server.now()},  {"usercode", fields.UserCode},
                      {"username", fields.UserName},   {"clientip", call.peer},
                      {"groupdata", fields.GroupData}, {"action", std::string(change.action)}};
    // NULL as the literal, so that no engine has to guess the type of an untyped NULL parameter.
    auto placeholder = [&](const char* name, const std::optional<std::string>& text) {
        if (!text) return std::string("NULL");
        params.emplace_back(name, *text);
        return std::string(":") + name;
    };
    const std::string values = placeholder("rowkey", change.key) + ", " +
                               placeholder("montid", change.montid) + ", " +
                               placeholder("oldvalues", jsonText(change.before)) + ", " +
                               placeholder("newvalues", jsonText(change.after));
    auto& database = call.session.database();
    const std::string insert =
        std::string("INSERT INTO ") + session::kChangeLogTable +
        " (changed, usercode, username, clientip, groupdata, action, rowkey, montid, "
        "oldvalues, newvalues) VALUES (:changed, :usercode, :username, :clientip, "
        ":groupdata, :action, " +
        values + ")";
    const int64_t id = database.insertReturningId(insert, params);
    if (!change.kept.empty() && call.session.booksAvailable)
        database.execute("INSERT INTO changekept (changeid, keptrows) VALUES (:id, :rows)",
                         {{"id", id}, {"rows", change.kept}});
    return id;
}

std::pair<nlohmann::json, nlohmann::json> changedFields(const nlohmann::json& before,
                                                        const nlohmann::json& after) {
    nlohmann::json was = nlohmann::json::object(), is = nlohmann::json::object();
    for (const auto& [field, value] : after.items()) {
        const auto stored = before.find(field);
        const nlohmann::json old = stored == before.end() ? nlohmann::json() : *stored;
        if (old == value) continue;
        was[field] = old;
        is[field] = value;
    }
    return {was, is};
}

void maskSecret(nlohmann::json& values, const char* field) {
    auto it = values.find(field);
    if (it != values.end() && !it->is_null()) *it = "***";
}

nlohmann::json pictureSize(const std::optional<db::Bytes>& picture) {
    if (!picture) return nullptr;
    return std::to_string(picture->size()) + " bytes";
}

}  // namespace workspace
