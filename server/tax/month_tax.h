#pragma once
// The month's withholding of the group: for each employee paid 40(1) income in the month (or
// with tax entered), the year so far and this month from the ledger, the method's figures
// (tax/withholding_method.h) on the employee's declaration, and item 206 as entered. The lines
// that differ come first.
#include <optional>
#include <string>
#include <vector>

#include "app/month_key.h"
#include "db/connection.h"
#include "tax/withholding_method.h"

namespace tax {

// One of the month's item 206 rows, as the change that writes it must find it.
struct TaxEntry {
    int64_t id = 0;
    int64_t rowver = 0;
    db::Money money;
};

struct MonthTaxLine {
    std::string code, name;
    YearSoFar before;
    MonthPay month;
    MonthTax computed;
    std::vector<TaxEntry> entries;  // item 206 of the month, by id
    db::Money entered;              // their sum
    bool declared = false;          // a declaration of the year is kept

    db::Money difference() const { return computed.tax - entered; }
};

struct MonthTaxList {
    bool parameters = false;  // the dated tables hold the year's figures
    std::vector<MonthTaxLine> lines;
};

// The group's lines of the month; `code` narrows them to one employee.
MonthTaxList monthTaxList(db::Connection& connection, const std::string& group,
                          const app::MonthKey& month, const std::optional<std::string>& code = {});

// The month's item 206 rows of the group's employees (or of one), with :montid and :groupdata.
std::string taxEntriesStatement(bool oneEmployee);

}  // namespace tax
