#include "ledger/catalogue_list.h"

#include "app/item_kind.h"
#include "app/tax_mark.h"
#include "web/row_json.h"

namespace ledger {
namespace {

const char* kSelect = "SELECT lcode, lcase, lname, lsname, cstat, taxmark, rowver FROM datalist";

// cstat is a Boolean on PostgreSQL and a whole number elsewhere: the browser always gets a
// Boolean. The tax mark as the forms read it: an item without one gets its kind's.
nlohmann::json rowsOf(const db::ResultSet& result) {
    nlohmann::json rows =
        web::RowJson({"lcode", "lcase", "lname", "lsname", "cstat", "taxmark", "rowver"})
            .all(result);
    for (auto& row : rows) {
        if (row["cstat"].is_number()) row["cstat"] = row["cstat"] != 0;
        const auto stored = row["taxmark"].is_string()
                                ? std::optional(row["taxmark"].get<std::string>())
                                : std::nullopt;
        row["taxmark"] = std::string(app::taxMarkText(app::effectiveTaxMark(
            row["lcode"].is_string() ? row["lcode"].get<std::string>() : "", stored)));
    }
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
