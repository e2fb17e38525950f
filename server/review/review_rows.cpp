#include "review/review_rows.h"

#include "web/row_json.h"

namespace review {
namespace {

using Kind = workspace::ExportColumn::Kind;

void appendAmount(std::string& out, std::optional<db::Money> amount) {
    out += ',';
    web::appendJson(out, amount ? db::Value{*amount} : db::Value{});
}

std::optional<db::Money> incomeOf(const std::optional<MonthPay>& pay) {
    return pay ? std::optional(pay->income) : std::nullopt;
}
std::optional<db::Money> deductionsOf(const std::optional<MonthPay>& pay) {
    return pay ? std::optional(pay->deductions) : std::nullopt;
}
std::optional<db::Money> netOf(const std::optional<MonthPay>& pay) {
    return pay ? std::optional(pay->net()) : std::nullopt;
}

}  // namespace

const std::vector<workspace::ExportColumn>& reviewColumns() {
    static const std::vector<workspace::ExportColumn> columns{
        {"code", "รหัส", Kind::Text},
        {"name", "ชื่อ-สกุล", Kind::Text},
        {"priorIncome", "รายรับเดือนก่อน", Kind::Amount},
        {"priorDeductions", "รายจ่ายเดือนก่อน", Kind::Amount},
        {"priorNet", "สุทธิเดือนก่อน", Kind::Amount},
        {"income", "รายรับ", Kind::Amount},
        {"deductions", "รายจ่าย", Kind::Amount},
        {"net", "สุทธิ", Kind::Amount},
        {"change", "ผลต่าง (บาท)", Kind::Amount},
        {"changePercent", "ผลต่าง (%)", Kind::Amount},
        {"note", "หมายเหตุ", Kind::Text},
    };
    return columns;
}

std::string reviewFieldNames() {
    nlohmann::json names = nlohmann::json::array();
    for (const auto& column : reviewColumns()) names.push_back(column.field);
    return names.dump();
}

void appendRowValues(std::string& out, const ReviewRow& row) {
    out += '[';
    web::appendJsonString(out, row.code);
    out += ',';
    web::appendJson(out, row.name ? db::Value{*row.name} : db::Value{});
    appendAmount(out, incomeOf(row.prior));
    appendAmount(out, deductionsOf(row.prior));
    appendAmount(out, netOf(row.prior));
    appendAmount(out, incomeOf(row.current));
    appendAmount(out, deductionsOf(row.current));
    appendAmount(out, netOf(row.current));
    appendAmount(out, row.change());
    appendAmount(out, row.changePercent());
    out += ',';
    web::appendJsonString(out, noteOf(row.marks));
    out += ']';
}

nlohmann::json rowObject(const ReviewRow& row) {
    const auto amount = [](std::optional<db::Money> value) {
        return value ? nlohmann::json(value->toString()) : nlohmann::json();
    };
    return {{"code", row.code},
            {"name", row.name ? nlohmann::json(*row.name) : nlohmann::json()},
            {"priorIncome", amount(incomeOf(row.prior))},
            {"priorDeductions", amount(deductionsOf(row.prior))},
            {"priorNet", amount(netOf(row.prior))},
            {"income", amount(incomeOf(row.current))},
            {"deductions", amount(deductionsOf(row.current))},
            {"net", amount(netOf(row.current))},
            {"change", amount(row.change())},
            {"changePercent", amount(row.changePercent())},
            {"note", noteOf(row.marks)}};
}

nlohmann::json totalJson(const MonthTotal& total) {
    return {{"montid", total.montid},
            {"income", total.income.toString()},
            {"deductions", total.deductions.toString()},
            {"net", total.net.toString()},
            {"item", total.item ? nlohmann::json(total.item->toString()) : nlohmann::json()}};
}

}  // namespace review
