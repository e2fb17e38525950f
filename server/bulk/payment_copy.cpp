#include "bulk/payment_copy.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "bulk/done_log.h"
#include "bulk/empty_month.h"
#include "bulk/texts.h"
#include "common/utf8.h"
#include "db/date_column.h"
#include "db/transaction.h"

namespace bulk {
namespace {

// The widths of the payment row's copies of the catalogue's names.
constexpr size_t kNameWidth = 15;
constexpr size_t kShortNameWidth = 8;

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

const char* kSourceItems =
    "SELECT D.lcode, D.lname, D.lsname, COUNT(*) AS n FROM payment P "
    "JOIN employees E ON P.code = E.code JOIN datalist D ON P.lcode = D.lcode "
    "WHERE P.montid = :source AND E.groupdata = :groupdata";

// One set statement per item, so that the names are the catalogue's, cut here, where a
// character is known not to be split from its marks.
const char* kCopyItem =
    "INSERT INTO payment (montid, code, lcode, lname, lsname, money, banknumber, inserted, "
    "updated, insertBy, updateBy) "
    "SELECT :target, P.code, P.lcode, :lname, :lsname, P.money, P.banknumber, :today, :today, "
    ":groupdata, :groupdata FROM payment P JOIN employees E ON P.code = E.code "
    "WHERE P.montid = :source AND P.lcode = :lcode AND E.groupdata = :groupdata ORDER BY P.id";

db::Value cutName(const db::Row& row, const char* column, size_t width) {
    auto text = row.textOrNull(column);
    if (!text) return {};
    return std::string(common::leadingCharacters(*text, width));
}

std::vector<SourceItem> sourceItems(db::Connection& database, const CopyRequest& request) {
    if (request.lcode && request.lcode->empty()) return {};  // no item chosen names nothing
    std::string sql = kSourceItems;
    db::Params params = {{"source", request.from}, {"groupdata", request.group}};
    if (request.lcode) {
        sql += " AND P.lcode = :lcode";
        params.emplace_back("lcode", *request.lcode);
    }
    sql += " GROUP BY D.lcode, D.lname, D.lsname ORDER BY D.lcode";
    std::vector<SourceItem> items;
    for (const auto& row : database.query(sql, params).rows)
        items.push_back({row.text("lcode"), cutName(row, "lname", kNameWidth),
                         cutName(row, "lsname", kShortNameWidth), row.integer("n")});
    return items;
}

// The rows copied; the session's progress follows the statements.
int64_t copyItems(web::Call& call, const CopyRequest& request,
                  const std::vector<SourceItem>& items) {
    auto& database = call.session.database();
    const db::Value today = db::dateColumnValue(database.dialect().engine(), call.server.now());
    int64_t total = 0;
    for (const auto& item : items) total += item.rows;
    int64_t copied = 0;
    for (const auto& item : items) {
        copied += database.execute(kCopyItem, {{"target", request.to},
                                               {"lname", item.lname},
                                               {"lsname", item.lsname},
                                               {"today", today},
                                               {"groupdata", request.group},
                                               {"source", request.from},
                                               {"lcode", item.lcode}});
        call.session.progress.set(static_cast<int>(std::min(copied, total) * 100 / total));
    }
    return copied;
}

void copyRows(web::Call& call, const std::optional<std::string>& lcode, const char* failure,
              const char* logText) {
    auto target = call.monthKey("to");
    if (!target) call.reply.refuse(web::BoxKind::Warning, texts::kTargetMissing);
    const CopyRequest request{call.monthKey("from").value_or(emptyDateMonth()).text(),
                              target->text(), call.session.fields.GroupData, lcode};
    call.session.progress.set(0);
    int64_t copied = 0;
    try {
        auto& database = call.session.database();
        db::Transaction transaction(database);
        const auto items = sourceItems(database, request);
        if (items.empty()) {
            call.reply.box(web::BoxKind::Information, texts::kNothingToCopy);
            call.reply.data["copied"] = 0;
            return;
        }
        copied = copyItems(call, request, items);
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
