#pragma once
// Paid months are closed. Once a group has closed a month, no payment row of that month is
// written for the group's employees by any path (the entry screens, the data-management dialog,
// a restore from the history, the tax's apply) until the month is reopened; and the month's
// lists and documents read the register as it stood at the close (monthEmployees), so that a
// later move, a new name or a new account leaves the month as it was paid.
//
// A close holds the group's employees (employee_hold.h) while it writes, as every payment write
// holds its employee before its checks: a write either commits before the close, or sees it.
#include <optional>
#include <string>
#include <vector>

#include "app/month_key.h"
#include "db/connection.h"
#include "web/call.h"

namespace workspace {

struct ClosedMonth {
    std::string group;
    std::string montid;
    db::DateTime closed;
    std::string usercode;
    std::string username;
};

// Whether the session's database has the tables of closed months (session::probeClosingBooks);
// without them no month is closed.
bool booksAvailable(const web::Call& call);

// The group's close of the month, if the month is closed for it.
std::optional<ClosedMonth> closedMonth(db::Connection& connection, const std::string& group,
                                       const std::string& montid);

// The employees a write of payment rows concerns, as what stands in "code IN (...)": a statement
// that selects their codes ("SELECT P.code FROM ..."), or the codes themselves as parameters.
struct WrittenEmployees {
    std::string select;
    db::Params params;
    static WrittenEmployees of(const std::vector<std::string>& codes);
};

// The close that holds a write of the month's rows of these employees: the session's group's
// close of the month, else the close of another group whose register of the month holds one of
// them (an employee moved since that group closed the month); none when the month is open.
std::optional<ClosedMonth> closingOf(web::Call& call, const std::string& montid,
                                     const WrittenEmployees& employees);

// Refuses with the warning that names the month, who closed it and when.
[[noreturn]] void refuseClosed(web::Call& call, const ClosedMonth& closed);
void refuseIfClosed(web::Call& call, const std::string& montid, const WrittenEmployees& employees);

// "เดือน 01/2570 ปิดงวดแล้ว โดย ... เมื่อ ... ": the refusal's text.
std::string closedText(const ClosedMonth& closed);
// "2027-01-31 16:05:00" as "31/01/2570 16:05".
std::string shownTime(const db::DateTime& time);

// The employees a month's lists and documents read, as a table expression that stands where a
// statement names "employees" (aliased as it is there): the register as it is, or, for a month
// the group has closed, the register as it stood at the close. It binds the statement's own
// :montid (the month read) and :groupdata.
inline constexpr const char* kLiveEmployees = "employees";
std::string monthEmployees(web::Call& call, const app::MonthKey& month);
std::string monthEmployees(db::Connection& connection, bool booksAvailable,
                           const std::string& group, const app::MonthKey& month);

// The columns a close keeps of each employee: the register's own, without the picture, the
// password and the last login.
const std::vector<std::string>& keptEmployeeColumns();

namespace texts {
inline constexpr const char* kBooksMissing =
    "ฐานข้อมูลนี้ยังปิดงวดไม่ได้ ผู้ดูแลระบบต้องใช้คำสั่ง salary-admin upgrade ปรับปรุงฐานข้อมูลก่อน";
}  // namespace texts

}  // namespace workspace
