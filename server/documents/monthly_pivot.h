#pragma once
// The monthly pivot: one row per employee of the group with payment rows in the month, the
// month's sum of every item code as a column of its own, and the income, deduction and net
// totals. The monthly export lists it; the summary document prints it.
#include <functional>
#include <string>
#include <vector>

#include "app/month_key.h"
#include "db/connection.h"
#include "workspace/closed_months.h"

namespace documents {

// A column of the pivot as the grid and the exported file show it.
struct PivotColumn {
    std::string field;  // the statement's column and the list's JSON field
    std::string title;
    int width = 0;        // characters in the grid; 0: the grid's own
    bool amount = false;  // an exact decimal, read-only in the grid
};

// The item codes that have a column: income 101..130, deductions 201..250.
const std::vector<std::string>& pivotItemCodes();

// Every column in the grid's order: code, name, the item codes, totalincome, totaloutcome,
// totals, idcard, banknumber.
const std::vector<PivotColumn>& monthlyPivotColumns();

// The fields a report reads: every column but idcard and banknumber.
const std::vector<std::string>& monthlyPivotReportFields();

// The statement, with :montid and :groupdata: the month's sum of each employee's items, one row
// per employee and item, ordered by code. The same text on every engine. Every reading of a
// month takes its employees from `employees`, the month's register (workspace::monthEmployees:
// the register as it is, or as it stood when the month was closed).
std::string monthlyPivotStatement(const std::string& employees = workspace::kLiveEmployees);

// The pivot of the group's month, one row per employee in code order, with every column of
// monthlyPivotColumns() by its field name.
void forEachPivotRow(db::Connection& connection, const std::string& group,
                     const app::MonthKey& montid, const std::function<void(const db::Row&)>& each,
                     const std::string& employees = workspace::kLiveEmployees);

// The same rows as values in the order of `fields` (names of monthlyPivotColumns()), as a
// report's data set holds them.
std::vector<std::vector<db::Value>> monthlyPivotValues(
    db::Connection& connection, const std::string& group, const app::MonthKey& montid,
    const std::vector<std::string>& fields,
    const std::string& employees = workspace::kLiveEmployees);

}  // namespace documents
