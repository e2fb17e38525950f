// Stand-in until the personnel register lands.
#include "workspace/personnel_list.h"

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

nlohmann::json rows(db::Connection& connection, const std::string& group,
                    const std::string& nameContains) {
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
    nlohmann::json list = nlohmann::json::array();
    connection.forEach(sql, params, [&](const db::Row& row) { list.push_back(json(row)); });
    return list;
}

}  // namespace

nlohmann::json personnelRows(db::Connection& connection, const std::string& group) {
    return rows(connection, group, {});
}

void addPersonnelRoutes(web::WebServer& web) {
    web.get("/api/personnel", web::Access::LoggedIn, [](web::Call& call) {
        std::string value = call.text("filterField") == "name" ? call.text("filterValue") : "";
        call.reply.data = {
            {"rows", rows(call.session.database(), call.session.fields.GroupData, value)}};
    });
}

}  // namespace workspace
