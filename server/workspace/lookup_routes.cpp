// The small lists the personnel record chooses from, and the group's employees for pickers.
#include "session/lookup_lists.h"
#include "web/row_json.h"
#include "workspace/routes.h"

namespace workspace {
namespace {

nlohmann::json codeNames(const session::LookupList& list) {
    nlohmann::json out = nlohmann::json::array();
    for (const auto& item : list) out.push_back({{"code", item.code}, {"name", item.name}});
    return out;
}

web::Handler rowsOf(std::string sql, std::vector<std::string> fields) {
    return [sql = std::move(sql), fields = std::move(fields)](web::Call& call) {
        call.reply.data["rows"] = web::RowJson(fields).all(call.session.database().query(sql));
    };
}

}  // namespace

void addLookupRoutes(web::WebServer& web) {
    using web::Access;
    web.get("/api/lookups/positions", Access::LoggedIn,
            rowsOf("SELECT pcode, pname FROM SRposition ORDER BY pcode", {"pcode", "pname"}));
    web.get("/api/lookups/statuses", Access::LoggedIn,
            rowsOf("SELECT stcode, stname FROM SRstatus ORDER BY stcode", {"stcode", "stname"}));
    web.get("/api/lookups/session", Access::LoggedIn, [](web::Call& call) {
        auto& database = call.session.database();
        call.reply.data = {{"positions", codeNames(session::positions(database))},
                           {"departments", codeNames(session::departments(database))},
                           {"groups", codeNames(session::dataGroups(database))}};
    });
    web.get("/api/employees/choices", Access::LoggedIn, [](web::Call& call) {
        call.reply.data["rows"] =
            web::RowJson({"code", "name"})
                .all(call.session.database().query("SELECT E.code, E.name FROM employees E "
                                                   "WHERE E.groupdata = :groupdata ORDER BY E.code",
                                                   {{"groupdata", call.session.fields.GroupData}}));
    });
}

}  // namespace workspace
