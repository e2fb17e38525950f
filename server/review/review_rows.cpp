#include "review/review_rows.h"

namespace review {
namespace {

using Kind = workspace::ExportColumn::Kind;

db::Value amountOrNull(std::optional<db::Money> amount) {
    return amount ? db::Value{*amount} : db::Value{};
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

const std::vector<std::string>& reviewFields() {
    static const std::vector<std::string> fields = [] {
        std::vector<std::string> names;
        for (const auto& column : reviewColumns()) names.push_back(column.field);
        return names;
    }();
    return fields;
}

std::vector<db::Value> rowValues(const ReviewRow& row) {
    return {row.code,
            row.name ? db::Value{*row.name} : db::Value{},
            amountOrNull(incomeOf(row.prior)),
            amountOrNull(deductionsOf(row.prior)),
            amountOrNull(netOf(row.prior)),
            amountOrNull(incomeOf(row.current)),
            amountOrNull(deductionsOf(row.current)),
            amountOrNull(netOf(row.current)),
            amountOrNull(row.change()),
            amountOrNull(row.changePercent()),
            noteOf(row.marks)};
}

nlohmann::json totalJson(const MonthTotal& total) {
    return {{"montid", total.montid},
            {"income", total.income.toString()},
            {"deductions", total.deductions.toString()},
            {"net", total.net.toString()},
            {"item", total.item ? nlohmann::json(total.item->toString()) : nlohmann::json()}};
}

}  // namespace review
