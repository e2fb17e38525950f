#pragma once
// The change history screen's list: the records of the session's group for one month, newest
// first, narrowed on the server by employee, item, user and action.
#include <functional>
#include <optional>
#include <string>

#include "app/month_key.h"
#include "db/row.h"
#include "db/value.h"
#include "history/record_keys.h"
#include "web/call.h"

namespace history {

// What a database without the `changelog` table answers instead of a list.
extern const char* const kMissingText;

// The bare statement of a month's list, with :groupdata, :montid and the month's first moment
// :from and the next month's :to. Records of a month are the month's payment and bulk records,
// and the changes without a month (employees, the catalogue, imports) made within it.
std::string monthStatement();
// The month statement's parameters.
db::Params monthParams(const std::string& group, const app::MonthKey& month);

// The screen's choices, as the browser sends them; blank ones narrow nothing.
struct HistoryFilter {
    std::optional<app::MonthKey> month;
    std::string code;   // employee
    std::string lcode;  // item
    std::string user;
    std::string action;
};

HistoryFilter filterOf(const web::Call& call);

// A record as the list hands it out: a row of the month statement's columns (id, changed,
// usercode, username, action, rowkey, montid, oldvalues, newvalues, and kept where the database
// keeps rows), with the employees and items it concerns as the auditor reads them ("100001
// นายสมชาย ใจดี").
struct ListedRecord {
    const db::Row& row;
    std::string employee;
    std::string item;
};

// What each record of a result of the statement's columns concerns: its employees and items,
// a payment's taken from its other records of the result and from the payment row as it stands.
std::vector<RecordKeys> recordKeys(db::Connection& connection, const db::ResultSet& result);
// Their names in the auditor's words, read once for the whole result.
RecordNames recordNames(db::Connection& connection, const db::ResultSet& result,
                        const std::vector<RecordKeys>& keys);

// Hands out the filtered records, newest first.
using RecordHandler = std::function<void(const ListedRecord&)>;
void forEachRecord(web::Call& call, const HistoryFilter& filter, const RecordHandler& handle);

// GET /api/history?montid=&code=&lcode=&user=&action= -> {"actions", "fields", "rows"}: the
// records as a table (web::answerRows), `before` and `after` the stored JSON objects (or null),
// and the actions in words; or {"missing"}, the text the screen shows when the database keeps
// no history.
void listHistory(web::Call& call);
// GET /api/history/users -> {"users": [{usercode, username}]}: who has changed the group's data.
void listHistoryUsers(web::Call& call);

}  // namespace history
