#include "workspace/personnel_move.h"

namespace workspace {
namespace {

std::string logDetails(const web::Call& call, const EmployeeKey& key, const std::string& target) {
    return call.session.fields.UserCode + " IP:" + call.peer + " code:" + key.value_or("") +
           " from:" + call.session.fields.GroupData + " to:" + target;
}

}  // namespace

MoveTarget checkedTarget(web::Call& call, const db::Value& target) {
    const auto* code = std::get_if<std::string>(&target);
    if (code && !code->empty()) {
        auto found = call.session.database().query(
            "SELECT gcode, gname FROM SRgroup WHERE gcode = :gcode", {{"gcode", *code}});
        if (!found.rows.empty()) {
            const std::string name = found.rows[0].textOrNull("gname").value_or("");
            return {*code, *code + (name.empty() ? "" : " " + name)};
        }
    }
    call.reply.refuse(web::BoxKind::Warning, texts::kNoSuchGroup);
}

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
    const std::string given = call.text("groupdata");
    const MoveTarget target = checkedTarget(call, given.empty() ? db::Value() : given);
    const int64_t rows = paymentRowsOf(call.session.database(), key);
    call.reply.box(web::BoxKind::Confirmation,
                   "ย้ายบุคลากร " + key.value_or("") + " ไปกลุ่มข้อมูล " + target.title +
                       " พร้อมรายการเงินเดือนทุกเดือน " + std::to_string(rows) +
                       " รายการ\r\nหลังย้ายแล้วกลุ่มนี้จะไม่เห็นและแก้ไขข้อมูลเหล่านี้อีก "
                       "ยืนยันการย้ายหรือไม่",
                   {"Yes", "No"});
    call.reply.data["paymentRows"] = rows;
}

void refuseUnconfirmedMove(web::Call& call, const EmployeeKey& key, const std::string& target) {
    call.server.log().write("Move Employee refused By ->" + logDetails(call, key, target));
    call.reply.refuse(web::BoxKind::Warning, texts::kMoveUnconfirmed);
}

void logMove(const web::Call& call, const EmployeeKey& key, const std::string& target,
             int64_t paymentRows) {
    call.server.log().write("Move Employee By ->" + logDetails(call, key, target) +
                            " rows:" + std::to_string(paymentRows));
}

}  // namespace workspace
