#include "workspace/personnel_move.h"

namespace workspace {
namespace {

std::string groupTitle(db::Connection& connection, const MoveTarget& target) {
    if (!target || target->empty()) return "(ไม่ระบุกลุ่ม)";
    auto found =
        connection.query("SELECT gname FROM SRgroup WHERE gcode = :gcode", {{"gcode", *target}});
    const std::string name =
        found.rows.empty() ? "" : found.rows[0].textOrNull("gname").value_or("");
    return *target + (name.empty() ? "" : " " + name);
}

std::string logDetails(const web::Call& call, const EmployeeKey& key, const MoveTarget& target) {
    return call.session.fields.UserCode + " IP:" + call.peer + " code:" + key.value_or("") +
           " from:" + call.session.fields.GroupData + " to:" + target.value_or("");
}

}  // namespace

int64_t paymentRowsOf(db::Connection& connection, const EmployeeKey& key) {
    if (!key) return 0;  // rows are linked by code: an employee without one has none
    return connection
        .query("SELECT COUNT(*) AS n FROM payment WHERE code = :code", {{"code", *key}})
        .rows.at(0)
        .integer("n");
}

void askToMove(web::Call& call) {
    const EmployeeKey key = keyField(call);
    if (!findInGroup(call, key)) call.reply.refuse(web::BoxKind::Warning, texts::kEmployeeGone);
    const std::string target = call.text("groupdata");
    auto& database = call.session.database();
    const int64_t rows = paymentRowsOf(database, key);
    call.reply.box(web::BoxKind::Confirmation,
                   "ย้ายบุคลากร " + key.value_or("") + " ไปกลุ่มข้อมูล " +
                       groupTitle(database, target.empty() ? MoveTarget() : target) +
                       " พร้อมรายการเงินเดือนทุกเดือน " + std::to_string(rows) +
                       " รายการ\r\nหลังย้ายแล้วกลุ่มนี้จะไม่เห็นและแก้ไขข้อมูลเหล่านี้อีก "
                       "ยืนยันการย้ายหรือไม่",
                   {"Yes", "No"});
    call.reply.data["paymentRows"] = rows;
}

void refuseUnconfirmedMove(web::Call& call, const EmployeeKey& key, const MoveTarget& target) {
    call.server.log().write("Move Employee refused By ->" + logDetails(call, key, target));
    call.reply.refuse(web::BoxKind::Warning, texts::kMoveUnconfirmed);
}

void logMove(const web::Call& call, const EmployeeKey& key, const MoveTarget& target,
             int64_t paymentRows) {
    call.server.log().write("Move Employee By ->" + logDetails(call, key, target) +
                            " rows:" + std::to_string(paymentRows));
}

}  // namespace workspace
