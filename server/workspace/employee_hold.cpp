#include "workspace/employee_hold.h"

#include <algorithm>

namespace workspace {

void holdEmployees(db::Connection& connection, std::vector<std::string> codes) {
    if (!connection.dialect().holdsRows()) return;
    std::erase(codes, std::string());
    std::sort(codes.begin(), codes.end());
    codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
    const db::Dialect& dialect = connection.dialect();
    for (const std::string& code : codes)
        connection.query("SELECT E.code FROM employees E" + dialect.heldRows() +
                             " WHERE E.code = :code" + dialect.forUpdate(),
                         {{"code", code}});
}

void holdGroupEmployees(db::Connection& connection, const std::string& group) {
    const db::Dialect& dialect = connection.dialect();
    if (!dialect.holdsRows()) return;
    connection.query("SELECT E.code FROM employees E" + dialect.heldRows() +
                         " WHERE E.groupdata = :groupdata" + dialect.forUpdate(),
                     {{"groupdata", group}});
}

}  // namespace workspace
