#include "workspace/closed_months.h"

#include <cstdio>

#include "app/calendar.h"

namespace workspace {
namespace {

const char* kCloseColumns = "C.groupdata, C.montid, C.closed, C.usercode, C.username";

ClosedMonth closeOf(const db::Row& row) {
    return {row.text("groupdata"), row.text("montid"), row.dateTime("closed"),
            row.textOrNull("usercode").value_or(""), row.textOrNull("username").value_or("")};
}

std::string registerOfClosedMonth() {
    std::string columns;
    for (const std::string& column : keptEmployeeColumns()) columns += column + ", ";
    // What the register has and a close does not keep reads as empty.
    return "(SELECT " + columns +
           "NULL AS password, NULL AS LastConnect, NULL AS LastIp, NULL AS picture, 0 AS rowver "
           "FROM closedemployees WHERE montid = :montid AND groupdata = :groupdata)";
}

}  // namespace

bool booksAvailable(const web::Call& call) {
    return call.session.booksAvailable;
}

std::optional<ClosedMonth> closedMonth(db::Connection& connection, const std::string& group,
                                       const std::string& montid) {
    const auto result = connection.query(std::string("SELECT ") + kCloseColumns +
                                             " FROM closedmonth C WHERE C.groupdata = "
                                             ":groupdata AND C.montid = :montid",
                                         {{"groupdata", group}, {"montid", montid}});
    if (result.rows.empty()) return std::nullopt;
    return closeOf(result.rows.front());
}

WrittenEmployees WrittenEmployees::of(const std::vector<std::string>& codes) {
    WrittenEmployees employees;
    for (const std::string& code : codes) {
        if (code.empty()) continue;
        const std::string name = "written" + std::to_string(employees.params.size());
        employees.select += (employees.select.empty() ? "" : ", ") + (":" + name);
        employees.params.emplace_back(name, code);
    }
    return employees;
}

std::optional<ClosedMonth> closingOf(web::Call& call, const std::string& montid,
                                     const WrittenEmployees& employees) {
    if (!booksAvailable(call)) return std::nullopt;
    const std::string& group = call.session.fields.GroupData;
    auto& database = call.session.database();
    // The month's closes, of every group: most often none, and the employees go unasked.
    const auto closes = database.query(std::string("SELECT ") + kCloseColumns +
                                           " FROM closedmonth C WHERE C.montid = :montid "
                                           "ORDER BY C.groupdata",
                                       {{"montid", montid}});
    std::vector<ClosedMonth> others;
    for (const db::Row& row : closes.rows) {
        ClosedMonth close = closeOf(row);
        if (close.group == group) return close;  // the group's own close first
        others.push_back(std::move(close));
    }
    if (others.empty() || employees.select.empty()) return std::nullopt;
    // Another group's close, whose register of the month holds one of these employees; the
    // values in the markers' order, which binds them without a search.
    db::Params params{{"closingmonth", montid}};
    params.insert(params.end(), employees.params.begin(), employees.params.end());
    const std::string sql =
        "SELECT DISTINCT groupdata FROM closedemployees WHERE montid = :closingmonth "
        "AND code IN (" +
        employees.select + ")";
    const auto holding = database.query(sql, params);
    for (const ClosedMonth& close : others)
        for (const db::Row& row : holding.rows)
            if (row.text(0) == close.group) return close;
    return std::nullopt;
}

void refuseClosed(web::Call& call, const ClosedMonth& closed) {
    call.reply.refuse(web::BoxKind::Warning, closedText(closed));
}

void refuseIfClosed(web::Call& call, const std::string& montid, const WrittenEmployees& employees) {
    if (auto closed = closingOf(call, montid, employees)) refuseClosed(call, *closed);
}

std::string shownTime(const db::DateTime& time) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d", time.day, time.month,
                  time.year + 543, time.hour, time.minute);
    return text;
}

std::string closedText(const ClosedMonth& closed) {
    const std::string who = closed.username.empty() ? closed.usercode : closed.username;
    return "เดือน " + calendar::shownMonth(closed.montid) + " ปิดงวดแล้ว โดย " + who + " เมื่อ " +
           shownTime(closed.closed) + " น. จึงแก้ไขหรือลบข้อมูลของเดือนนี้ไม่ได้";
}

std::string monthEmployees(web::Call& call, const app::MonthKey& month) {
    return monthEmployees(call.session.database(), booksAvailable(call),
                          call.session.fields.GroupData, month);
}

std::string monthEmployees(db::Connection& connection, bool booksAvailable,
                           const std::string& group, const app::MonthKey& month) {
    if (!booksAvailable || !closedMonth(connection, group, month.text())) return kLiveEmployees;
    return registerOfClosedMonth();
}

const std::vector<std::string>& keptEmployeeColumns() {
    static const std::vector<std::string> columns{
        "code",   "employid", "name",    "salary",    "positionid", "banknumber", "idcard",
        "taxid",  "address",  "dept",    "groupdata", "status",     "types",      "icare",
        "sortby", "inserted", "updated", "insertBy",  "updateBy",   "sent"};
    return columns;
}

}  // namespace workspace
