#include "workspace/employee_key.h"

namespace workspace {

EmployeeKey keyField(const web::Call& call, std::string_view name) {
    std::string code = call.text(name);
    if (code.empty()) return std::nullopt;
    return code;
}

std::string keyCondition(const EmployeeKey& key) {
    return key ? "E.code = :key" : "E.code IS NULL";
}

void addKeyParam(db::Params& params, const EmployeeKey& key) {
    if (key) params.emplace_back("key", *key);
}

bool findInGroup(web::Call& call, const EmployeeKey& key) {
    const std::string& group = call.session.fields.GroupData;
    auto& database = call.session.database();
    if (key) {
        // Codes are unique: at most one row, of whichever group.
        auto found = database.query(
            "SELECT CASE WHEN E.groupdata = :groupdata THEN 1 ELSE 0 END AS mine "
            "FROM employees E WHERE E.code = :key",
            {{"groupdata", group}, {"key", *key}});
        if (found.rows.empty()) return false;
        if (found.rows[0].integer("mine") != 1) throw web::Forbidden{};
        return true;
    }
    auto count = database.query(
        "SELECT COUNT(*) AS n FROM employees E WHERE E.code IS NULL AND E.groupdata = :groupdata",
        {{"groupdata", group}});
    int64_t n = count.rows.at(0).integer("n");
    if (n > 1) call.reply.refuse(web::BoxKind::Warning, texts::kSeveralWithoutCode);
    return n == 1;
}

}  // namespace workspace
