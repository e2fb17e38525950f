#include "history/restore.h"

#include <set>

#include "app/calendar.h"
#include "db/transaction.h"
#include "history/action_names.h"
#include "workspace/change_log.h"
#include "workspace/closed_months.h"
#include "workspace/employee_hold.h"
#include "workspace/kept_rows.h"

namespace history {
namespace {

// A record whose delete kept its rows, with them.
struct KeptRecord {
    int64_t id = 0;
    std::string action;
    std::optional<std::string> montid;
    std::optional<std::string> rowkey;
    db::DateTime changed;
    std::string username;
    bool restored = false;
    workspace::RowsToRestore rows;
};

KeptRecord keptRecordOf(web::Call& call) {
    const auto id = call.integer("id");
    if (!id) throw web::InvalidField("id");
    if (!workspace::booksAvailable(call))
        call.reply.refuse(web::BoxKind::Warning, texts::kNothingKept);
    const auto result = call.session.database().query(
        "SELECT C.action, C.rowkey, C.montid, C.groupdata, C.changed, C.username, K.keptrows, "
        "K.restoredby FROM changelog C LEFT JOIN changekept K ON K.changeid = C.id WHERE C.id = "
        ":id",
        {{"id", *id}});
    if (result.rows.empty()) call.reply.refuse(web::BoxKind::Warning, texts::kNothingKept);
    const db::Row& row = result.rows.front();
    // Another group's record is not even named.
    if (row.textOrNull("groupdata") != call.session.fields.GroupData) throw web::Forbidden{};
    if (row.isNull("keptrows")) call.reply.refuse(web::BoxKind::Warning, texts::kNothingKept);
    return {*id,
            row.text("action"),
            row.textOrNull("montid"),
            row.textOrNull("rowkey"),
            row.dateTime("changed"),
            row.textOrNull("username").value_or(""),
            !row.isNull("restoredby"),
            workspace::readKeptRows(row.text("keptrows"))};
}

std::optional<std::string> textAt(const std::vector<db::Value>& row, std::optional<size_t> at) {
    if (!at) return std::nullopt;
    const auto* text = std::get_if<std::string>(&row[*at]);
    return text ? std::optional(*text) : std::nullopt;
}

// The values of one field over the rows, each once, in order.
std::set<std::string> valuesOf(const workspace::RowsToRestore& rows, const char* field) {
    std::set<std::string> values;
    const auto at = rows.field(field);
    for (const auto& row : rows.rows)
        if (auto text = textAt(row, at)) values.insert(*text);
    return values;
}

[[noreturn]] void refuseTaken(web::Call& call, const std::string& why) {
    call.reply.refuse(web::BoxKind::Warning, "กู้คืนไม่ได้ เพราะ" + why);
}

// Payment rows: in months open in the books; for a bulk delete, in a month (of the item) the
// group has not filled again since; under ids still free; of employees of the group.
void checkPaymentPlaces(web::Call& call, const KeptRecord& record) {
    auto& database = call.session.database();
    const auto& rows = record.rows;
    const auto codes = valuesOf(rows, "code");
    const auto employees =
        workspace::WrittenEmployees::of(std::vector<std::string>(codes.begin(), codes.end()));
    for (const std::string& montid : valuesOf(rows, "montid"))
        workspace::refuseIfClosed(call, montid, employees);
    if (record.action == workspace::actions::kBulkDelete && record.montid) {
        db::Params params{{"montid", *record.montid}, {"groupdata", call.session.fields.GroupData}};
        std::string sql =
            "SELECT COUNT(*) AS n FROM payment P JOIN employees E ON P.code = E.code WHERE "
            "P.montid = :montid AND E.groupdata = :groupdata";
        if (record.rowkey) {
            sql += " AND P.lcode = :lcode";
            params.emplace_back("lcode", *record.rowkey);
        }
        if (database.query(sql, params).rows.at(0).integer(0) > 0)
            refuseTaken(call,
                        "เดือน " + calendar::shownMonth(*record.montid) +
                            (record.rowkey ? " มีรายการ " + *record.rowkey : std::string(" มี")) +
                            "ข้อมูลใหม่แล้ว");
    }
    const auto idAt = rows.field("id");
    for (size_t first = 0; idAt && first < rows.rows.size(); first += 500) {
        db::Params params;
        std::string list;
        for (size_t i = first; i < std::min(rows.rows.size(), first + 500); ++i) {
            const std::string name = "id" + std::to_string(i - first);
            list += (list.empty() ? ":" : ", :") + name;
            params.emplace_back(name, rows.rows[i][*idAt]);
        }
        const auto taken =
            database.query("SELECT MIN(id) AS id FROM payment WHERE id IN (" + list + ")", params);
        if (!taken.rows.at(0).isNull(0))
            refuseTaken(call, "รายการเลขที่ " + std::to_string(taken.rows[0].integer(0)) + " มีอยู่แล้ว");
    }
    std::set<std::string> group;
    database.forEach("SELECT code FROM employees WHERE groupdata = :groupdata AND code IS NOT NULL",
                     {{"groupdata", call.session.fields.GroupData}},
                     [&](const db::Row& row) { group.insert(row.text(0)); });
    for (const std::string& code : codes)
        if (!group.contains(code)) refuseTaken(call, "บุคลากรรหัส " + code + " ไม่อยู่ในกลุ่มข้อมูลนี้แล้ว");
}

void checkEmployeePlace(web::Call& call, const KeptRecord& record) {
    for (const auto& row : record.rows.rows) {
        const auto code = textAt(row, record.rows.field("code"));
        const auto found = call.session.database().query(
            code ? "SELECT COUNT(*) AS n FROM employees WHERE code = :code"
                 : "SELECT COUNT(*) AS n FROM employees WHERE code IS NULL AND groupdata = "
                   ":groupdata",
            code ? db::Params{{"code", *code}}
                 : db::Params{{"groupdata", call.session.fields.GroupData}});
        if (found.rows.at(0).integer(0) > 0)
            refuseTaken(call, code ? "มีบุคลากรรหัส " + *code + " อยู่แล้ว"
                                   : std::string("มีบุคลากรที่ไม่มีรหัสในกลุ่มนี้อยู่แล้ว"));
    }
}

void checkItemPlace(web::Call& call, const KeptRecord& record) {
    // The catalogue is the administrator's alone, its restore too.
    if (!call.session.fields.isCatalogueAdministrator()) throw web::Forbidden{};
    for (const std::string& lcode : valuesOf(record.rows, "lcode")) {
        const auto found = call.session.database().query(
            "SELECT COUNT(*) AS n FROM datalist WHERE lcode = :lcode", {{"lcode", lcode}});
        if (found.rows.at(0).integer(0) > 0) refuseTaken(call, "มีรายการรหัส " + lcode + " อยู่แล้ว");
    }
}

// Every reason the rows cannot come back, each with its box.
void checkPlaces(web::Call& call, const KeptRecord& record) {
    if (record.restored) call.reply.refuse(web::BoxKind::Warning, texts::kRestoredAlready);
    if (record.rows.table == "payment")
        checkPaymentPlaces(call, record);
    else if (record.rows.table == "employees")
        checkEmployeePlace(call, record);
    else
        checkItemPlace(call, record);
}

// The rows' employees held as every payment write holds them: a move waits for the restore. A
// bulk delete's rows come back as the bulk writes go, over the whole group.
void holdRowsEmployees(web::Call& call, const KeptRecord& record) {
    if (record.rows.table != "payment") return;
    auto& database = call.session.database();
    if (record.action == workspace::actions::kBulkDelete)
        return workspace::holdGroupEmployees(database, call.session.fields.GroupData);
    const auto codes = valuesOf(record.rows, "code");
    workspace::holdEmployees(database, std::vector<std::string>(codes.begin(), codes.end()));
}

}  // namespace

void askToRestore(web::Call& call) {
    const KeptRecord record = keptRecordOf(call);
    checkPlaces(call, record);
    call.reply.box(web::BoxKind::Confirmation,
                   "ยืนยันการกู้คืนข้อมูล " + std::to_string(record.rows.rows.size()) + " รายการ ของ" +
                       actionName(record.action) + " เมื่อ " + workspace::shownTime(record.changed) +
                       " น. โดย " + record.username,
                   {"Yes", "No"});
}

void restoreRecord(web::Call& call) {
    auto& database = call.session.database();
    db::Transaction transaction(database);
    KeptRecord record = keptRecordOf(call);
    holdRowsEmployees(call, record);
    checkPlaces(call, record);
    const int64_t count = static_cast<int64_t>(record.rows.rows.size());
    const auto restore = workspace::recordChange(
        call, {workspace::actions::kRestore,
               std::to_string(record.id),
               record.montid,
               nullptr,
               {{"record", record.id}, {"action", record.action}, {"rows", count}}});
    // Claimed once: of two restores of one record at once, the second finds it taken.
    if (!restore || database.execute("UPDATE changekept SET restoredby = :restore WHERE changeid "
                                     "= :id AND restoredby IS NULL",
                                     {{"restore", *restore}, {"id", record.id}}) != 1)
        call.reply.refuse(web::BoxKind::Warning, texts::kRestoredAlready);
    workspace::writeRowsBack(database, record.rows);
    transaction.commit();
    call.server.log().write("Restore Data By ->" + call.session.fields.UserCode +
                            " IP:" + call.peer);
    call.reply.box(web::BoxKind::Information, texts::kRestored + std::to_string(count) + " รายการ");
    call.reply.data = {{"restored", count}, {"done", true}};
}

}  // namespace history
