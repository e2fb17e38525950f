#pragma once
// The data sets the two documents' templates read. The server reads them itself, always scoped
// to the session's group; the browser only names the rows it shows and the months.
#include <optional>
#include <string>
#include <vector>

#include "db/connection.h"
#include "documents/report/report.h"
#include "workspace/closed_months.h"

namespace documents {

// An employee as the personnel grid lists it: a code, or nullopt for the employee without one.
using EmployeeRef = std::optional<std::string>;

// The payslip's data: frxDBDataset1 = the group's employees named in `order`, in that order,
// `current` on `code` (the first row when it is not listed); frxDBDataset2 / frxDBDataset3 =
// their income / deduction rows of `montid` (none without a month), details of frxDBDataset1
// on "code".
// The employees, of both, are the month's register (workspace::monthEmployees).
void readPayslipData(db::Connection& connection, const std::string& group,
                     const std::vector<EmployeeRef>& order, const EmployeeRef& code,
                     const std::optional<std::string>& montid, ReportData& data,
                     const std::string& employees = workspace::kLiveEmployees);

// The group summary's data for the month (Gregorian "yyyymm"): frxDBDataset4 / frxDBDataset5 =
// the group's income / deduction payments of catalogue items with their employee's names,
// frxDBDataset6 = the monthly pivot (one row per employee, a column per item code, totals).
// Given a second connection, the pivot is read on it at the same time as the payments.
void readSummaryData(db::Connection& connection, const std::string& group,
                     const std::string& montid, ReportData& data, db::Connection* beside = nullptr,
                     const std::string& employees = workspace::kLiveEmployees);

// The statements, with :groupdata and :montid; written once for every engine.
std::string summaryPaymentsStatement(bool income,
                                     const std::string& employees = workspace::kLiveEmployees);
std::string payslipPaymentsStatement(bool income,
                                     const std::string& employees = workspace::kLiveEmployees);

// Copies a result into a data set under the given field names, read by name (any letter case).
// A field named "password" is offered empty: a login secret has no place in a document.
DataSet dataSetOf(const std::vector<std::string>& fields, const std::vector<db::Row>& rows);

}  // namespace documents
