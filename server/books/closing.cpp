#include "books/closing.h"

#include "app/calendar.h"
#include "books/month_figures.h"
#include "books/texts.h"
#include "db/text.h"
#include "db/transaction.h"
#include "workspace/change_log.h"
#include "workspace/chosen_month.h"
#include "workspace/closed_months.h"
#include "workspace/employee_hold.h"

namespace books {
namespace {

app::MonthKey monthOf(web::Call& call) {
    return workspace::chosenMonth(call, texts::kChooseMonth);
}

void refuseWithoutBooks(web::Call& call) {
    if (!workspace::booksAvailable(call))
        call.reply.refuse(web::BoxKind::Warning, workspace::texts::kBooksMissing);
}

bool mayReopen(web::Call& call) {
    if (call.session.fields.isCatalogueAdministrator()) return true;
    if (!workspace::booksAvailable(call)) return false;
    const auto result =
        call.session.database().query("SELECT canreopen FROM musr WHERE RTRIM(USRCODE) = :usercode",
                                      {{"usercode", call.session.fields.UserCode}});
    return !result.rows.empty() && !result.rows[0].isNull(0) && result.rows[0].integer(0) == 1;
}

std::string groupName(web::Call& call) {
    const std::string& group = call.session.fields.GroupData;
    const auto result = call.session.database().query(
        "SELECT gname FROM SRgroup WHERE gcode = :groupdata", {{"groupdata", group}});
    const auto name = result.rows.empty() ? std::nullopt : result.rows[0].textOrNull(0);
    return name ? group + " " + *name : group;
}

MonthFigures figuresOf(web::Call& call, const app::MonthKey& month) {
    return monthFigures(call.session.database(), workspace::monthEmployees(call, month),
                        call.session.fields.GroupData, month.text());
}

// The month as the close and the reopen record it: its figures and who closed it.
nlohmann::json closeJson(const workspace::ClosedMonth& closed) {
    return {{"closed", closed.closed.toIso()},
            {"usercode", closed.usercode},
            {"username", closed.username}};
}

void refuseLaterMonth(web::Call& call, const app::MonthKey& month) {
    if (month > app::MonthKey::fromDate(call.server.now()))
        call.reply.refuse(web::BoxKind::Warning, texts::kNotYet);
}

}  // namespace

void monthState(web::Call& call) {
    const app::MonthKey month = monthOf(call);
    const bool available = workspace::booksAvailable(call);
    call.reply.data["available"] = available;
    call.reply.data["canReopen"] = mayReopen(call);
    const auto closed = available
                            ? workspace::closedMonth(call.session.database(),
                                                     call.session.fields.GroupData, month.text())
                            : std::nullopt;
    if (!closed) {
        call.reply.data["closed"] = nullptr;
        return;
    }
    nlohmann::json state = closeJson(*closed);
    state["text"] = workspace::closedText(*closed);
    call.reply.data["closed"] = std::move(state);
}

void askToClose(web::Call& call) {
    const app::MonthKey month = monthOf(call);
    refuseWithoutBooks(call);
    refuseLaterMonth(call, month);
    auto& database = call.session.database();
    if (auto closed = workspace::closedMonth(database, call.session.fields.GroupData, month.text()))
        workspace::refuseClosed(call, *closed);
    call.reply.box(web::BoxKind::Confirmation,
                   "ปิดงวดเดือน " + calendar::shownMonth(month.text()) + " ของกลุ่ม " +
                       groupName(call) + "\r\n" + figuresText(figuresOf(call, month)) + "\r\n" +
                       texts::kAskClose,
                   {"Yes", "No"});
}

void closeMonth(web::Call& call) {
    const app::MonthKey month = monthOf(call);
    refuseWithoutBooks(call);
    refuseLaterMonth(call, month);
    const std::string& group = call.session.fields.GroupData;
    auto& database = call.session.database();
    db::Transaction transaction(database);
    // No payment write of the group's employees runs beside the close, nor after it unseen.
    workspace::holdGroupEmployees(database, group);
    if (auto closed = workspace::closedMonth(database, group, month.text()))
        workspace::refuseClosed(call, *closed);
    const db::Params params{{"groupdata", group}, {"montid", month.text()}};
    const workspace::ClosedMonth closed{group, month.text(), call.server.now(),
                                        call.session.fields.UserCode, call.session.fields.UserName};
    database.execute(
        "INSERT INTO closedmonth (groupdata, montid, closed, usercode, username) VALUES "
        "(:groupdata, :montid, :closed, :usercode, :username)",
        {{"groupdata", group},
         {"montid", closed.montid},
         {"closed", closed.closed},
         {"usercode", closed.usercode},
         {"username", closed.username}});
    // The group's register as it stands; an employee whose month another group closed before
    // moving here stays in that group's books.
    std::string columns;
    for (const std::string& column : workspace::keptEmployeeColumns()) columns += ", " + column;
    database.execute("INSERT INTO closedemployees (montid" + columns + ") SELECT :montid" +
                         columns +
                         " FROM employees E WHERE E.groupdata = :groupdata AND NOT EXISTS "
                         "(SELECT 1 FROM closedemployees S WHERE S.montid = :montid AND "
                         "S.code = E.code)",
                     params);
    nlohmann::json after = figuresJson(month.text(), figuresOf(call, month));
    workspace::recordChange(call, {workspace::actions::kMonthClose, std::nullopt, month.text(),
                                   nullptr, std::move(after)});
    transaction.commit();
    call.reply.box(web::BoxKind::Information,
                   "ปิดงวดเดือน " + calendar::shownMonth(month.text()) + " แล้ว");
}

void reopenMonth(web::Call& call) {
    const app::MonthKey month = monthOf(call);
    refuseWithoutBooks(call);
    if (!mayReopen(call)) throw web::Forbidden{};
    const std::string reason(db::trimmed(call.text("reason")));
    if (reason.empty()) call.reply.refuse(web::BoxKind::Warning, texts::kGiveReason);
    const std::string& group = call.session.fields.GroupData;
    auto& database = call.session.database();
    db::Transaction transaction(database);
    workspace::holdGroupEmployees(database, group);
    const auto closed = workspace::closedMonth(database, group, month.text());
    if (!closed) call.reply.refuse(web::BoxKind::Warning, texts::kNotClosed);
    // The figures as the month was closed, before its register goes.
    nlohmann::json after = figuresJson(month.text(), figuresOf(call, month));
    after["reason"] = reason;
    const db::Params params{{"groupdata", group}, {"montid", month.text()}};
    database.execute(
        "DELETE FROM closedemployees WHERE montid = :montid AND groupdata = :groupdata", params);
    database.execute("DELETE FROM closedmonth WHERE montid = :montid AND groupdata = :groupdata",
                     params);
    workspace::recordChange(call, {workspace::actions::kMonthReopen, std::nullopt, month.text(),
                                   closeJson(*closed), std::move(after)});
    transaction.commit();
    call.reply.box(web::BoxKind::Information,
                   "เปิดงวดเดือน " + calendar::shownMonth(month.text()) + " แล้ว");
}

}  // namespace books
