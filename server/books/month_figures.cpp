#include "books/month_figures.h"

#include <stdexcept>

#include "app/item_kind.h"

namespace books {
namespace {

// "1234.5" as "1,234.50".
std::string baht(db::Money amount) {
    const int64_t units = amount.units();
    const uint64_t magnitude = units < 0 ? 0 - static_cast<uint64_t>(units) : units;
    const uint64_t satang = (magnitude + 50) / 100;
    std::string digits = std::to_string(satang / 100);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
    const unsigned cents = static_cast<unsigned>(satang % 100);
    return (units < 0 && satang > 0 ? "-" : "") + digits + (cents < 10 ? ".0" : ".") +
           std::to_string(cents);
}

}  // namespace

db::Money MonthFigures::net() const {
    const auto net = income.minus(deductions);
    if (!net) throw std::overflow_error("The month's net runs beyond the amount range");
    return *net;
}

MonthFigures monthFigures(db::Connection& connection, const std::string& employees,
                          const std::string& group, const std::string& montid) {
    const std::string income = app::kindCondition(app::PaymentKind::Income, "P.lcode");
    const std::string deduction = app::kindCondition(app::PaymentKind::Deduction, "P.lcode");
    const auto result = connection.query(
        "SELECT SUM(CASE WHEN " + income + " THEN P.money END) AS income, SUM(CASE WHEN " +
            deduction +
            " THEN P.money END) AS deductions, COUNT(DISTINCT P.code) AS employees, COUNT(*) AS n "
            "FROM payment P JOIN " +
            employees +
            " E ON P.code = E.code WHERE P.montid = :montid AND E.groupdata = :groupdata",
        {{"montid", montid}, {"groupdata", group}});
    const db::Row& row = result.rows.at(0);
    return {row.moneyOrNull("income").value_or(db::Money{}),
            row.moneyOrNull("deductions").value_or(db::Money{}), row.integer("employees"),
            row.integer("n")};
}

nlohmann::json figuresJson(const std::string& montid, const MonthFigures& figures) {
    return {{"montid", montid},
            {"income", figures.income.toString()},
            {"deductions", figures.deductions.toString()},
            {"net", figures.net().toString()},
            {"employees", figures.employees},
            {"rows", figures.rows}};
}

std::string figuresText(const MonthFigures& figures) {
    return "รายรับ " + baht(figures.income) + " บาท รายจ่าย " + baht(figures.deductions) +
           " บาท สุทธิ " + baht(figures.net()) + " บาท (" + std::to_string(figures.employees) +
           " คน " + std::to_string(figures.rows) + " รายการ)";
}

}  // namespace books
