#pragma once
// An employee's figures of a stretch of the tax year, from the ledger: the assessable 40(1)
// income, the tax withheld (item 206) and the contributions the certificate lists, each summed
// over the items that the catalogue marks so (app/tax_mark.h). An entry belongs to the group of
// its employee, as everywhere: one who moved to another group during the year brings the whole
// year along.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/tax_mark.h"
#include "db/connection.h"
#include "db/money.h"

namespace tax {

struct Contributions {
    db::Money pensionFund;  // กบข./กสจ./กองทุนสงเคราะห์ครูโรงเรียนเอกชน
    db::Money providentFund;   // กองทุนสำรองเลี้ยงชีพ
    db::Money socialSecurity;  // กองทุนประกันสังคม
};

struct EmployeeFigures {
    std::string code;
    db::Money income;  // 40(1)
    db::Money tax;     // item 206
    Contributions contributions;
    bool paid = false;  // any 40(1) income or tax entered at all in the stretch
};

// The months of a stretch, as month keys "yyyymm" (Gregorian), both ends included.
struct MonthRange {
    std::string first, last;
    static MonthRange wholeYear(int year);
};

// The statement: each employee's sum of each item over :first..:last, for :groupdata (and the
// one employee :code), ordered by code. The same text on every engine.
std::string figuresStatement(bool oneEmployee = false);

// The group's employees with entries in the stretch, in code order (by the code's bytes, the
// same on every engine), or the one of `code`; items are summed by their marks in `marks`, an
// item the catalogue lacks by its kind.
std::vector<EmployeeFigures> employeeFigures(db::Connection& connection, const std::string& group,
                                             const MonthRange& months,
                                             const std::map<std::string, app::TaxMark>& marks,
                                             const std::optional<std::string>& code = {});

}  // namespace tax
