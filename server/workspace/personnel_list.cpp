#include "workspace/personnel_list.h"

#include "web/row_json.h"

namespace workspace {
namespace {

// The list's columns: what the personnel screen reads of each employee.
const char* kListColumns =
    "E.code, E.employid, E.name, E.salary, E.positionid, E.banknumber, E.idcard, E.taxid, "
    "E.address, E.dept, "
    "E.groupdata, E.status, E.types, E.icare, E.sortby, E.rowver, T.tname, D.DEPNAME, S.stname, "
    "P.pname, "
    "CASE WHEN E.picture IS NULL THEN 0 ELSE 1 END AS hasPicture, "
    "CASE WHEN E.password IS NULL OR E.password = '' THEN 0 ELSE 1 END AS hasPassword ";
// What the documents offer beside them: when and by whom the record was written and sent, and
// the employee's last login.
const char* kRecordColumns =
    ", E.inserted, E.updated, E.insertBy, E.updateBy, E.sent, E.LastConnect, E.LastIp ";
const char* kJoins =
    " E "
    "LEFT JOIN SRtype T ON E.types = T.tcode "
    "LEFT JOIN mdep D ON E.dept = D.DEPCODE "
    "LEFT JOIN SRstatus S ON E.status = S.stcode "
    "LEFT JOIN SRposition P ON E.positionid = P.pcode "
    "WHERE E.groupdata = :groupdata";

std::string selectOf(bool record, const std::string& employees = "employees") {
    return std::string("SELECT ") + kListColumns + (record ? kRecordColumns : "") + "FROM " +
           employees + kJoins;
}

std::string ordered(std::string sql, const PersonnelFilter& filter) {
    if (!filter.condition.empty()) sql += " AND " + filter.condition;
    // The employee without a code comes first on every engine (PostgreSQL sorts NULL last).
    return sql + " ORDER BY CASE WHEN E.code IS NULL THEN 0 ELSE 1 END, E.code";
}

// The flags come as whole numbers from every engine; the browser gets Booleans.
web::RowJson rowJson() {
    return web::RowJson(
        {"code",   "employid", "name",       "salary",     "positionid", "banknumber",
         "idcard", "taxid",    "address",    "dept",       "groupdata",  "status",
         "types",  "icare",    "sortby",     "rowver",     "tname",      "DEPNAME",
         "stname", "pname",    "hasPicture", "hasPassword"},
        {"hasPicture", "hasPassword"});
}

db::Params listParams(const std::string& group, const PersonnelFilter& filter) {
    db::Params params = filter.params;
    params.emplace_back("groupdata", group);
    return params;
}

}  // namespace

std::string employeeListStatement(const PersonnelFilter& filter) {
    return ordered(selectOf(false), filter);
}

std::string employeeRecordStatement(const std::string& employees) {
    return ordered(selectOf(true, employees), {});
}

void answerEmployeeList(web::Reply& reply, db::Connection& connection, const std::string& group,
                        const PersonnelFilter& filter) {
    const auto json = rowJson();
    web::JsonRowSink rows(json);
    connection.forEach(employeeListStatement(filter), listParams(group, filter), rows);
    web::answerRows(reply, json, rows.list());
}

nlohmann::json readEmployee(db::Connection& connection, const std::string& group,
                            const EmployeeKey& key) {
    db::Params params{{"groupdata", group}};
    addKeyParam(params, key);
    auto result = connection.query(
        selectOf(false) + " AND " + keyCondition(key) + " ORDER BY E.code", params);
    if (result.rows.empty()) return nullptr;
    return rowJson()(result.rows.front());
}

}  // namespace workspace
