#pragma once
// Moving an employee to another data group. The employee's payment rows, of every month, go with
// it to the other group's view, where this group can no longer see or undo them; so a move is
// made only after a box that names the target group and the rows that go along, and every move
// and every refused one is written to the server log with both groups.
#include <optional>
#include <string>

#include "workspace/employee_key.h"

namespace workspace {

// The target of a move: a group code, or nullopt when the group is cleared.
using MoveTarget = std::optional<std::string>;

// POST /api/personnel/move {"key", "groupdata"}: the confirmation box alone; nothing is changed.
void askToMove(web::Call& call);

// How many payment rows belong to the employee (by its stored code).
int64_t paymentRowsOf(db::Connection& connection, const EmployeeKey& key);

// A save that moves without "moveConfirmed": logged and refused with a warning box.
[[noreturn]] void refuseUnconfirmedMove(web::Call& call, const EmployeeKey& key,
                                        const MoveTarget& target);

void logMove(const web::Call& call, const EmployeeKey& key, const MoveTarget& target,
             int64_t paymentRows);

namespace texts {
inline constexpr const char* kMoveUnconfirmed = "กรุณายืนยันการย้ายกลุ่มข้อมูลก่อนบันทึก";
}  // namespace texts

}  // namespace workspace
