#include "bulk/payment_copy.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "bulk/done_log.h"
#include "bulk/texts.h"
#include "db/date_column.h"
#include "db/transaction.h"
#include "db/utf8.h"
#include "workspace/change_log.h"
#include "workspace/closed_months.h"
#include "workspace/employee_hold.h"

namespace bulk {
namespace {

// The widths of the payment row's copies of the catalogue's names.
constexpr size_t kNameWidth = 15;
constexpr size_t kShortNameWidth = 8;
// The copy runs as this many statements at most, each for a range of employees, so that the
// session's progress moves while its one transaction runs.
constexpr size_t kStatements = 20;

struct CopyRequest {
    std::string from;
    std::string to;
    std::string group;
    std::optional<std::string> lcode;  // one item only
};

// A catalogue item that the source holds rows of, with its names cut to the payment columns.
struct SourceItem {
    std::string lcode;
    db::Value lname;
    db::Value lsname;
    int64_t rows = 0;
};

// Where a row comes from: the month's rows of the group's employees, of catalogue items.
const char* kSourceRows =
    " FROM payment P JOIN employees E ON P.code = E.code JOIN datalist D ON P.lcode = D.lcode"
    " WHERE P.montid = :source AND E.groupdata = :groupdata";

db::Value cutName(const db::Row& row, const char* column, size_t width) {
    auto text = row.textOrNull(column);
    if (!text) return {};
    return std::string(db::leadingCharacters(*text, width));
}

std::string itemCondition(const CopyRequest& request, db::Params& params) {
    if (!request.lcode) return {};
    params.emplace_back("lcode", *request.lcode);
    return " AND P.lcode = :lcode";
}

std::vector<SourceItem> sourceItems(db::Connection& database, const CopyRequest& request) {
    if (request.lcode && request.lcode->empty()) return {};  // no item chosen names nothing
    db::Params params = {{"source", request.from}, {"groupdata", request.group}};
    const std::string sql = "SELECT D.lcode, D.lname, D.lsname, COUNT(*) AS n" +
                            std::string(kSourceRows) + itemCondition(request, params) +
                            " GROUP BY D.lcode, D.lname, D.lsname ORDER BY D.lcode";
    std::vector<SourceItem> items;
    for (const auto& row : database.query(sql, params).rows)
        items.push_back({row.text("lcode"), cutName(row, "lname", kNameWidth),
                         cutName(row, "lsname", kShortNameWidth), row.integer("n")});
    return items;
}

// The names as a CASE on the item code, with the names cut here, in C++, where a Thai mark is
// kept with its consonant; the codes and names go as parameters.
std::string namesByItem(const std::vector<SourceItem>& items, db::Params& params) {
    std::string lname = "CASE P.lcode";
    std::string lsname = "CASE P.lcode";
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string n = std::to_string(i);
        lname += " WHEN :lcode" + n + " THEN :lname" + n;
        lsname += " WHEN :lcode" + n + " THEN :lsname" + n;
        params.emplace_back("lcode" + n, items[i].lcode);
        params.emplace_back("lname" + n, items[i].lname);
        params.emplace_back("lsname" + n, items[i].lsname);
    }
    return lname + " END, " + lsname + " END";
}

// The group's employee codes cut into consecutive ranges, first and last code of each.
std::vector<std::pair<std::string, std::string>> employeeRanges(db::Connection& database,
                                                                const std::string& group) {
    std::vector<std::string> codes;
    database.forEach(
        "SELECT code FROM employees WHERE groupdata = :groupdata AND code IS NOT NULL "
        "ORDER BY code",
        {{"groupdata", group}}, [&](const db::Row& row) { codes.push_back(row.text("code")); });
    const size_t size = (codes.size() + kStatements - 1) / kStatements;
    std::vector<std::pair<std::string, std::string>> ranges;
    for (size_t first = 0; first < codes.size(); first += size)
        ranges.emplace_back(codes[first], codes[std::min(first + size, codes.size()) - 1]);
    return ranges;
}

// The rows copied, range after range of employees; the session's progress follows.
int64_t copyItems(web::Call& call, const CopyRequest& request,
                  const std::vector<SourceItem>& items) {
    auto& database = call.session.database();
    db::Params params = {
        {"target", request.to},
        {"today", db::dateColumnValue(database.dialect().engine(), call.server.now())},
        {"source", request.from},
        {"groupdata", request.group}};
    const std::string sql =
        "INSERT INTO payment (montid, code, lcode, lname, lsname, money, banknumber, inserted, "
        "updated, insertBy, updateBy) SELECT :target, P.code, P.lcode, " +
        namesByItem(items, params) +
        ", P.money, P.banknumber, :today, :today, :groupdata, :groupdata" + kSourceRows +
        itemCondition(request, params) +
        " AND P.code >= :firstCode AND P.code <= :lastCode ORDER BY P.id";
    int64_t total = 0;
    for (const auto& item : items) total += item.rows;
    const auto ranges = employeeRanges(database, request.group);
    auto statement = database.prepare(sql);
    params.emplace_back("firstCode", std::string());
    params.emplace_back("lastCode", std::string());
    int64_t copied = 0;
    for (const auto& [first, last] : ranges) {
        params[params.size() - 2].second = first;
        params.back().second = last;
        copied += statement.execute(params);
        call.session.progress.set(static_cast<int>(std::min(copied, total) * 100 / total));
    }
    return copied;
}

// A target month closed in the books, for the group or for one of the employees that would get
// rows there.
void refuseClosedTarget(web::Call& call, const CopyRequest& request) {
    db::Params params = {{"source", request.from}, {"groupdata", request.group}};
    const std::string sources =
        "SELECT P.code" + std::string(kSourceRows) + itemCondition(request, params);
    workspace::refuseIfClosed(call, request.to, {sources, std::move(params)});
}

void copyRows(web::Call& call, const std::optional<std::string>& lcode, const char* failure,
              const char* logText) {
    auto target = call.monthKey("to");
    if (!target) call.reply.refuse(web::BoxKind::Warning, texts::kTargetMissing);
    const CopyRequest request{call.monthKey("from").value_or(app::MonthKey::emptyDate()).text(),
                              target->text(), call.session.fields.GroupData, lcode};
    call.session.progress.set(0);
    int64_t copied = 0;
    try {
        auto& database = call.session.database();
        db::Transaction transaction(database);
        workspace::holdGroupEmployees(database, request.group);
        refuseClosedTarget(call, request);
        const auto items = sourceItems(database, request);
        if (items.empty()) {
            call.reply.box(web::BoxKind::Information, texts::kNothingToCopy);
            call.reply.data["copied"] = 0;
            return;
        }
        copied = copyItems(call, request, items);
        // One record for the whole copy, with its parameters and count; never one per row.
        nlohmann::json after = {{"from", request.from}, {"to", request.to}, {"copied", copied}};
        if (request.lcode) after["lcode"] = *request.lcode;
        workspace::recordChange(call, {workspace::actions::kBulkCopy, request.lcode, request.to,
                                       nullptr, std::move(after)});
        transaction.commit();
    } catch (const db::Error&) {
        call.reply.refuse(web::BoxKind::Warning, failure);
    }
    call.reply.box(web::BoxKind::Information, texts::kCopied);
    call.reply.data = {{"copied", copied}, {"done", true}};
    logDone(call, logText);
}

}  // namespace

void copyMonth(web::Call& call) {
    copyRows(call, std::nullopt, texts::kMonthCopyFailed, logTexts::kMonthCopied);
}

void copyItem(web::Call& call) {
    copyRows(call, call.text("lcode"), texts::kItemCopyFailed, logTexts::kItemCopied);
}

}  // namespace bulk
