#pragma once
// The month's withholding-tax attachment (ใบแนบ ภ.ง.ด.1): each employee of the group with the
// tax item 206 in the month, the income paid (the month's 40(1) income: its income items, as the
// catalogue marks them) and the tax withheld, under the tax identification number (the identity
// card's where none is kept). Numbers that fail their check digit come first, for the clerk to mend
// before the form goes out.
#include <string>
#include <string_view>
#include <vector>

#include "app/month_key.h"
#include "db/connection.h"
#include "db/money.h"
#include "workspace/closed_months.h"

namespace documents {

// The withholding-tax item of the catalogue.
inline constexpr const char* kWithholdingItem = "206";

struct PersonName {
    std::string title, first, surname;
};

// "นางสาวสมใจ ใจดี" -> {"นางสาว", "สมใจ", "ใจดี"}: the title as the register writes it in
// front, the first name up to the first blank, the rest the surname.
PersonName splitName(std::string_view name);

// What the tab's list and the attachment say of an employee's number that fails its check.
inline constexpr const char* kBadTaxNumber = "เลขประจำตัวผู้เสียภาษีไม่ถูกต้องตามหลักเลขตรวจสอบ";

struct WithholdingRow {
    int sequence = 0;
    std::string code;
    std::string taxNumber;  // taxid, else idcard
    bool taxNumberValid = false;
    PersonName name;
    db::Money income;
    db::Money tax;
};

// The statement of each employee's kept numbers (code, taxid, idcard), with :groupdata (and the
// :montid of a month's register).
std::string taxNumbersStatement(const std::string& employees = workspace::kLiveEmployees);

// The group's month, the rows whose number fails its check first, then by code; numbered in
// that order. Of the month's register.
std::vector<WithholdingRow> withholdingRows(
    db::Connection& connection, const std::string& group, const app::MonthKey& montid,
    const std::string& employees = workspace::kLiveEmployees);

}  // namespace documents
