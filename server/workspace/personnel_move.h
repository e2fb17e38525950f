#pragma once
// Moving an employee to another data group. The employee's payment rows, of every month, go with
// it to the other group's view, where this group can no longer see or undo them; so a move is
// made only to a group that exists, after a box that names the target group and the rows that
// go along, and every move and every refused one is written to the server log with both groups.
#include <string>

#include "workspace/employee_key.h"

namespace workspace {

// POST /api/personnel/move {"key", "groupdata"}: the confirmation box alone; nothing is changed.
void askToMove(web::Call& call);

struct MoveTarget {
    std::string code;   // gcode
    std::string title;  // code and name, as the box names it
};

// The group a move names, when it is a group of SRgroup; any other (none, blank, unknown) is
// refused with a warning box: a group that does not exist would hide the employee and its
// payment rows from every group.
MoveTarget checkedTarget(web::Call& call, const db::Value& target);

// How many payment rows belong to the employee (by its stored code).
int64_t paymentRowsOf(db::Connection& connection, const EmployeeKey& key);

// A save that moves without "moveConfirmed": logged and refused with a warning box.
[[noreturn]] void refuseUnconfirmedMove(web::Call& call, const EmployeeKey& key,
                                        const std::string& target);

void logMove(const web::Call& call, const EmployeeKey& key, const std::string& target,
             int64_t paymentRows);

namespace texts {
inline constexpr const char* kMoveUnconfirmed = "กรุณายืนยันการย้ายกลุ่มข้อมูลก่อนบันทึก";
inline constexpr const char* kNoSuchGroup = "ไม่พบกลุ่มข้อมูลที่เลือก กรุณาเลือกกลุ่มข้อมูลจากรายการ";
}  // namespace texts

}  // namespace workspace
