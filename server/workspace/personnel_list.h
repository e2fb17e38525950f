#pragma once
// The personnel register's rows: the group's employees with the names of their type,
// department, status and position joined in. Pictures and passwords stay on the server; a row
// says hasPicture and hasPassword instead.
#include <nlohmann/json.hpp>
#include <string>

#include "db/connection.h"
#include "web/reply.h"
#include "workspace/employee_key.h"
#include "workspace/personnel_filter.h"

namespace workspace {

// The list's statement, with :groupdata and the filter's own parameters.
std::string employeeListStatement(const PersonnelFilter& filter);
// The group's whole records (:groupdata) in the list's order, as the documents offer them; read
// from `employees`, a month's register (workspace::monthEmployees), which may bind :montid.
std::string employeeRecordStatement(const std::string& employees = "employees");

// The same rows as the list's answer, written without a tree (see web::answerRows).
void answerEmployeeList(web::Reply& reply, db::Connection& connection, const std::string& group,
                        const PersonnelFilter& filter);

// One employee of the group as the list shows it, or null when there is none.
nlohmann::json readEmployee(db::Connection& connection, const std::string& group,
                            const EmployeeKey& key);

}  // namespace workspace
