// Stand-in until the personnel register lands.
#include "workspace/personnel_list.h"

#include <functional>

#include "web/row_json.h"

namespace workspace {
namespace {

const char* kSelect =
    "SELECT E.code, E.employid, E.name, E.salary, E.positionid, E.banknumber, E.idcard, E.dept, "
    "E.groupdata, E.status, E.types, E.icare, E.sortby, E.inserted, E.updated, E.insertBy, "
    "E.updateBy, E.LastConnect, E.LastIp, T.tname, D.DEPNAME, S.stname, P.pname, "
    "CASE WHEN E.picture IS NULL THEN 0 ELSE 1 END AS hasPicture, "
    "CASE WHEN E.password IS NULL OR E.password = '' THEN 0 ELSE 1 END AS hasPassword "
    "FROM employees E "
    "LEFT JOIN SRtype T ON E.types = T.tcode "
    "LEFT JOIN mdep D ON E.dept = D.DEPCODE "
    "LEFT JOIN SRstatus S ON E.status = S.stcode "
    "LEFT JOIN SRposition P ON E.positionid = P.pcode "
    "WHERE E.groupdata = :groupdata";

// Hands each of the group's rows to `take`, with the list's fields.
void forEachRow(db::Connection& connection, const std::string& group,
                const std::string& nameContains,
                const std::function<void(web::RowJson&, const db::Row&)>& take) {
    std::string sql = kSelect;
    db::Params params{{"groupdata", group}};
    if (!nameContains.empty()) {
        sql += " AND LOWER(E.name) LIKE LOWER(:pattern)";
        params.emplace_back("pattern", "%" + nameContains + "%");
    }
    sql += " ORDER BY CASE WHEN E.code IS NULL THEN 0 ELSE 1 END, E.code";
    web::RowJson json({"code",       "employid", "name",        "salary",     "positionid",
                       "banknumber", "idcard",   "dept",        "groupdata",  "status",
                       "types",      "icare",    "sortby",      "inserted",   "updated",
                       "insertBy",   "updateBy", "LastConnect", "LastIp",     "tname",
                       "DEPNAME",    "stname",   "pname",       "hasPicture", "hasPassword"});
    connection.forEach(sql, params, [&](const db::Row& row) { take(json, row); });
}

}  // namespace

nlohmann::json personnelRows(db::Connection& connection, const std::string& group) {
    nlohmann::json list = nlohmann::json::array();
    forEachRow(connection, group, {},
               [&](web::RowJson& json, const db::Row& row) { list.push_back(json(row)); });
    return list;
}

void addPersonnelRoutes(web::WebServer& web) {
    web.get("/api/personnel", web::Access::LoggedIn, [](web::Call& call) {
        std::string value = call.text("filterField") == "name" ? call.text("filterValue") : "";
        web::JsonList list;
        forEachRow(call.session.database(), call.session.fields.GroupData, value,
                   [&](web::RowJson& json, const db::Row& row) { json.write(row, list); });
        call.reply.rawField("rows", list.take());
    });
}

}  // namespace workspace
