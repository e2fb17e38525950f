#pragma once
// The tax year's attachment ใบแนบ ภ.ง.ด.1ก: one line for each employee of the group paid 40(1)
// income (or taxed) in the year, numbered in code order, with the year's income and tax and the
// contributions the certificate repeats. The sequence is the one the employee's certificate
// names ("ลำดับที่ ... ในแบบ ภ.ง.ด.1ก"), so it stays put when a number is mended: numbers that
// fail their check digit are marked, not moved.
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "db/connection.h"
#include "documents/withholding_list.h"
#include "tax/year_figures.h"

namespace tax {

struct AttachmentLine {
    int sequence = 0;
    std::string code;
    std::string name;       // as the register writes it
    std::string taxNumber;  // taxid, else idcard
    bool taxNumberValid = false;
    documents::PersonName parts;
    std::string address;
    EmployeeFigures figures;
    std::optional<int64_t> certificate;  // the year's certificate number, once issued
};

// The statement of the employees' particulars (code, name, taxid, idcard, address), with
// :groupdata.
std::string particularsStatement();

// The group's employees as the forms name them, by code.
struct Particulars {
    std::string name, taxNumber, address;  // the tax number: taxid, else idcard
};
std::unordered_map<std::string, Particulars> particulars(db::Connection& connection,
                                                         const std::string& group);

// The group's lines of the Gregorian `year`.
std::vector<AttachmentLine> yearlyAttachment(db::Connection& connection, const std::string& group,
                                             int year);

}  // namespace tax
