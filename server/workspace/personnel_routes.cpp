// The personnel register's calls: list, read again, save, delete and pictures.
#include "app/calendar.h"
#include "db/transaction.h"
#include "web/row_version.h"
#include "workspace/change_log.h"
#include "workspace/closed_months.h"
#include "workspace/employee_key.h"
#include "workspace/kept_rows.h"
#include "workspace/personnel_list.h"
#include "workspace/personnel_move.h"
#include "workspace/personnel_pictures.h"
#include "workspace/personnel_save.h"
#include "workspace/routes.h"

namespace workspace {
namespace {

const char* kConfirmDelete = "ยืนยันการลบข้อมูล\r\nกดปุ่ม ok";
const char* kOfferStatus = "ต้องการเปลี่ยนสถานภาพของบุคลากรแทนหรือไม่";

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

// The months closed in the books that hold payment rows of the employee: deleting it would take
// them out of those months' figures.
std::vector<std::string> closedMonthsOf(web::Call& call, const EmployeeKey& key) {
    std::vector<std::string> months;
    if (!key || !booksAvailable(call)) return months;
    call.session.database().forEach(
        "SELECT DISTINCT S.montid FROM closedemployees S WHERE S.code = :key AND EXISTS "
        "(SELECT 1 FROM payment P WHERE P.code = S.code AND P.montid = S.montid) ORDER BY S.montid",
        {{"key", *key}},
        [&](const db::Row& row) { months.push_back(calendar::shownMonth(row.text(0))); });
    return months;
}

std::string closedMonthsText(const std::vector<std::string>& months) {
    std::string text;
    for (const auto& month : months) text += (text.empty() ? "" : ", ") + month;
    return "ลบข้อมูลบุคลากรนี้ไม่ได้ เพราะมีรายการเงินในเดือนที่ปิดงวดแล้ว (" + text + ")";
}

// The first of the two calls only asks; it still refuses another group's key at once. An
// employee paid in a closed month is not deleted: the box offers to change the status instead.
void askToDelete(web::Call& call) {
    const EmployeeKey key = keyField(call);
    findInGroup(call, key);
    if (const auto months = closedMonthsOf(call, key); !months.empty()) {
        call.reply.box(web::BoxKind::Confirmation, closedMonthsText(months) + "\r\n" + kOfferStatus,
                       {"Yes", "No"});
        call.reply.data["offer"] = "status";
        return;
    }
    call.reply.box(web::BoxKind::Confirmation, kConfirmDelete, {"No", "OK"});
}

// The employee's payment rows stay: the ledger keeps entries of employees who are gone. The row
// itself is kept with the record, picture and all, so that the history can bring it back.
void deleteConfirmed(web::Call& call) {
    const EmployeeKey key = keyField(call);
    const int64_t version = web::rowVersion(call);
    if (!findInGroup(call, key)) return;  // already gone
    const std::string& group = call.session.fields.GroupData;
    auto& database = call.session.database();
    db::Transaction transaction(database);
    if (const auto months = closedMonthsOf(call, key); !months.empty())
        call.reply.refuse(web::BoxKind::Warning, closedMonthsText(months));
    // The row as it is when it goes, for the change's record.
    nlohmann::json stored = recordedEmployee(database, group, key, true);
    db::Params params{{"groupdata", group}, {"rowver", version}};
    addKeyParam(params, key);
    const std::string condition = std::string(key ? "code = :key" : "code IS NULL");
    KeptRows kept;
    if (booksAvailable(call))
        kept = keepRows(database, "employees",
                        "SELECT * FROM employees WHERE groupdata = :groupdata AND " + condition +
                            " AND rowver = :rowver",
                        params);
    if (database.execute("DELETE FROM employees WHERE groupdata = :groupdata AND " + condition +
                             " AND rowver = :rowver",
                         params) == 0) {
        if (findInGroup(call, key)) web::refuseChangedElsewhere(call);
        return;  // gone meanwhile
    }
    recordChange(call, {actions::kEmployeeDelete, key, std::nullopt, std::move(stored), nullptr,
                        std::move(kept.text)});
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
