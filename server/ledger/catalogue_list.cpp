#include "ledger/catalogue_list.h"

#include "app/item_kind.h"
#include "web/row_json.h"

namespace ledger {
namespace {

const char* kSelect = "SELECT lcode, lcase, lname, lsname, cstat, rowver FROM datalist";

// cstat is a Boolean on PostgreSQL and a whole number elsewhere: the browser always gets a
// Boolean.
nlohmann::json rowsOf(const db::ResultSet& result) {
    nlohmann::json rows =
        web::RowJson({"lcode", "lcase", "lname", "lsname", "cstat", "rowver"}).all(result);
    for (auto& row : rows)
        if (row["cstat"].is_number()) row["cstat"] = row["cstat"] != 0;
    return rows;
}

}  // namespace

std::string catalogueStatement(ItemKind kind) {
    std::string sql = kSelect;
    if (kind == ItemKind::Income)
        sql += " WHERE " + app::kindCondition(app::PaymentKind::Income, "lcode");
    else if (kind == ItemKind::Deductions)
        sql += " WHERE " + app::kindCondition(app::PaymentKind::Deduction, "lcode");
    return sql + " ORDER BY lcode";
}

nlohmann::json catalogueRows(db::Connection& connection, ItemKind kind) {
    return {{"rows", rowsOf(connection.query(catalogueStatement(kind)))}};
}

nlohmann::json catalogueItem(db::Connection& connection, const std::string& lcode) {
    auto rows = rowsOf(
        connection.query(std::string(kSelect) + " WHERE lcode = :lcode", {{"lcode", lcode}}));
    return rows.empty() ? nlohmann::json(nullptr) : rows[0];
}

}  // namespace ledger
