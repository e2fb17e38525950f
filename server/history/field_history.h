#pragma once
// The auditor's view: one field across every month over a range of days, for the session's group
// only. "Who changed this account, and when" on one screen: every change of an employee's bank
// account or name (on the personnel screen or by an import), or every payment amount over a
// figure, newest first, with the employee and the item each concerns.
#include "web/call.h"

namespace history {

// GET /api/history/field?field=banknumber|name|money&from=yyyy-mm-dd&to=yyyy-mm-dd&over=
// -> {"fields", "rows"}: id, changed, usercode, username, action, montid, employee, item, before,
// after (the field's value on each side, as text; null where a side has none). `over` is the
// amount an amount's change must exceed on one side or the other (money only, blank: any).
void listFieldHistory(web::Call& call);

namespace texts {
inline constexpr const char* kChooseDays = "กรุณาระบุช่วงวันที่ที่ต้องการตรวจสอบ";
}  // namespace texts

}  // namespace history
