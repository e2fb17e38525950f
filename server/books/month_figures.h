#pragma once
// A group's month in figures, as a close or a reopen records it and its confirmation names it.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "db/connection.h"
#include "db/money.h"

namespace books {

struct MonthFigures {
    db::Money income, deductions;
    int64_t employees = 0, rows = 0;
    db::Money net() const;
};

// The month's payment rows of the group's employees, as `employees` (workspace::monthEmployees)
// reads them.
MonthFigures monthFigures(db::Connection& connection, const std::string& employees,
                          const std::string& group, const std::string& montid);

// {"montid", "income", "deductions", "net", "employees", "rows"}, amounts as decimal strings.
nlohmann::json figuresJson(const std::string& montid, const MonthFigures& figures);

// "รายรับ 1,234.00 บาท รายจ่าย ... สุทธิ ... (12 คน 40 รายการ)".
std::string figuresText(const MonthFigures& figures);

}  // namespace books
