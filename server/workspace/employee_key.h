#pragma once
// An employee as the browser names it: by code, or, for the one employee of a group who has no
// code, by no key at all. Every lookup is bounded by the session's data group.
#include <optional>
#include <string>

#include "db/connection.h"
#include "web/call.h"

namespace workspace {

using EmployeeKey = std::optional<std::string>;  // nullopt: the employee without a code

// The key field of a call; a missing, null or empty field names the employee without a code.
EmployeeKey keyField(const web::Call& call, std::string_view name = "key");

// "E.code = :key" or "E.code IS NULL", for a statement on employees E, with its parameter.
std::string keyCondition(const EmployeeKey& key);
void addKeyParam(db::Params& params, const EmployeeKey& key);

// Whether the key names an employee of the session's group. A code of another group is
// refused with 403; several employees without a code are refused with a warning box, as no
// one of them can be told from the others.
bool findInGroup(web::Call& call, const EmployeeKey& key);

namespace texts {
inline constexpr const char* kEmployeeGone = "ไม่พบข้อมูลพนักงานรายนี้";
inline constexpr const char* kSeveralWithoutCode =
    "พบพนักงานที่ไม่มีรหัสมากกว่าหนึ่งรายการ กรุณาระบุรหัสพนักงาน";
}  // namespace texts

}  // namespace workspace
