// The personnel register's calls: list, read again, save, delete and pictures.
#include "db/transaction.h"
#include "web/row_version.h"
#include "workspace/change_log.h"
#include "workspace/employee_key.h"
#include "workspace/personnel_list.h"
#include "workspace/personnel_move.h"
#include "workspace/personnel_pictures.h"
#include "workspace/personnel_save.h"
#include "workspace/routes.h"

namespace workspace {
namespace {

const char* kConfirmDelete = "ยืนยันการลบข้อมูล\r\nกดปุ่ม ok";

void list(web::Call& call) {
    answerEmployeeList(call.reply, call.session.database(), call.session.fields.GroupData,
                       personnelFilter(call));
}

// Another group's code is refused (403) rather than answered as gone.
void readAgain(web::Call& call) {
    const EmployeeKey key = keyField(call, "code");
    if (key) findInGroup(call, key);
    call.reply.data["row"] =
        readEmployee(call.session.database(), call.session.fields.GroupData, key);
}

// The first of the two calls only asks; it still refuses another group's key at once.
void askToDelete(web::Call& call) {
    findInGroup(call, keyField(call));
    call.reply.box(web::BoxKind::Confirmation, kConfirmDelete, {"No", "OK"});
}

// The employee's payment rows stay: the ledger keeps entries of employees who are gone.
void deleteConfirmed(web::Call& call) {
    const EmployeeKey key = keyField(call);
    const int64_t version = web::rowVersion(call);
    if (!findInGroup(call, key)) return;  // already gone
    const std::string& group = call.session.fields.GroupData;
    auto& database = call.session.database();
    db::Transaction transaction(database);
    // The row as it is when it goes, for the change's record.
    nlohmann::json stored = recordedEmployee(database, group, key, true);
    db::Params params{{"groupdata", group}, {"rowver", version}};
    addKeyParam(params, key);
    if (database.execute("DELETE FROM employees WHERE groupdata = :groupdata AND " +
                             std::string(key ? "code = :key" : "code IS NULL") +
                             " AND rowver = :rowver",
                         params) == 0) {
        if (findInGroup(call, key)) web::refuseChangedElsewhere(call);
        return;  // gone meanwhile
    }
    recordChange(call, {actions::kEmployeeDelete, key, std::nullopt, std::move(stored), nullptr});
    transaction.commit();
}

}  // namespace

void addPersonnelRoutes(web::WebServer& web) {
    using web::Access;
    web.get("/api/personnel", Access::LoggedIn, list);
    web.get("/api/personnel/row", Access::LoggedIn, readAgain);
    web.post("/api/personnel/save", Access::LoggedIn, savePersonnel);
    web.post("/api/personnel/move", Access::LoggedIn, askToMove);
    web.post("/api/personnel/delete", Access::LoggedIn, askToDelete);
    web.post("/api/personnel/delete/confirmed", Access::LoggedIn, deleteConfirmed);
    web.upload("/api/personnel/picture", Access::LoggedIn, uploadPicture, kMaxPictureBytes);
    web.download(web::Method::Get, "/api/personnel/picture", Access::LoggedIn, downloadPicture);
}

}  // namespace workspace
