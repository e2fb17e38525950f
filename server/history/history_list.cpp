#include "history/history_list.h"

#include <variant>

#include "history/action_names.h"
#include "history/record_keys.h"
#include "history/values_text.h"
#include "web/row_json.h"
#include "workspace/change_log.h"
#include "workspace/closed_months.h"

namespace history {

const char* const kMissingText =
    "ฐานข้อมูลนี้ยังไม่มีประวัติการแก้ไข ผู้ดูแลระบบต้องใช้คำสั่ง salary-admin upgrade "
    "ปรับปรุงฐานข้อมูลก่อน จึงจะเริ่มบันทึกประวัติการแก้ไขได้";

namespace {

// The columns by position: the values' JSON is copied by position in the hot loop. Each half
// stays on the index (groupdata, montid): a month's records, and those without a month.
const char* kColumns =
    "SELECT id, changed, usercode, username, action, rowkey, montid, oldvalues, newvalues";
// Whether the record kept rows that the history can restore: 0 none, 1 kept, 2 restored.
const char* kKept =
    ", CASE WHEN K.changeid IS NULL THEN 0 WHEN K.restoredby IS NULL THEN 1 ELSE 2 END AS kept "
    "FROM changelog LEFT JOIN changekept K ON K.changeid = changelog.id";
const char* kWhere = " WHERE groupdata = :groupdata AND ";
const char* kOfMonth = "montid = :montid";
const char* kWithin = "montid IS NULL AND changed >= :from AND changed < :to";

// Both halves with the same further conditions, newest first; with the kept rows' state where
// the database keeps them.
std::string statement(const std::string& conditions, bool kept = false) {
    const std::string select = kColumns + std::string(kept ? kKept : " FROM changelog") + kWhere;
    return select + kOfMonth + conditions + " UNION ALL " + select + kWithin + conditions +
           " ORDER BY id DESC";
}

enum Column : size_t { kAction = 4, kRowKey = 5, kMonth = 6, kBefore = 7, kAfter = 8, kKeptAt = 9 };

// The fields the list names; `before` and `after` are the stored values' JSON.
web::RowJson recordJson() {
    return web::RowJson({"id", "changed", "usercode", "username", "action", "rowkey", "montid"});
}
web::RowJson answerFields() {
    return web::RowJson({"id", "changed", "usercode", "username", "action", "rowkey", "montid",
                         "before", "after", "restore", "employee", "item"});
}

std::string_view textAt(const db::Row& row, size_t column) {
    const auto* text = std::get_if<std::string>(&row.value(column));
    return text ? std::string_view(*text) : std::string_view();
}

// The stored values go into the answer as they are: the server wrote them as JSON.
void appendValues(std::string& out, std::string_view values) {
    if (values.empty())
        out += "null";
    else
        out += values;
}

// What the history's restore can do with the record's kept rows: nothing kept (null), "open",
// "done", or "closed" while its month is closed in the books.
const char* restoreState(const db::Row& row, bool monthClosed) {
    if (row.values().size() <= kKeptAt) return nullptr;
    const auto kept = row.integer(kKeptAt);
    if (kept == 0) return nullptr;
    if (kept == 2) return "done";
    return monthClosed && !row.isNull(kMonth) ? "closed" : "open";
}

void writeRecord(web::RowJson& json, const ListedRecord& record, web::JsonList& list,
                 bool monthClosed) {
    std::string& out = list.next();
    json.writeValues(record.row, out);
    out.pop_back();  // the row's values go on
    out += ',';
    appendValues(out, textAt(record.row, kBefore));
    out += ',';
    appendValues(out, textAt(record.row, kAfter));
    out += ',';
    const char* restore = restoreState(record.row, monthClosed);
    out += restore ? std::string("\"") + restore + "\"" : std::string("null");
    out += ',';
    web::appendJsonString(out, record.employee);
    out += ',';
    web::appendJsonString(out, record.item);
    out += ']';
}

void fillFrom(RecordKeys& keys, const RecordKeys& other) {
    if (keys.codes.empty()) keys.codes = other.codes;
    if (keys.lcodes.empty()) keys.lcodes = other.lcodes;
}

bool concerns(const std::set<std::string>& codes, const std::string& wanted) {
    return wanted.empty() || codes.contains(wanted);
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The names are read once for the whole list.
void handOut(web::Call& call, const db::ResultSet& result, const HistoryFilter& filter,
             const RecordHandler& handle) {
    auto& database = call.session.database();
    const std::vector<RecordKeys> keys = recordKeys(database, result);
    const RecordNames names = recordNames(database, result, keys);
    for (size_t i = 0; i < result.rows.size(); ++i) {
        const RecordKeys& own = keys[i];
        if (!concerns(own.codes, filter.code) || !concerns(own.lcodes, filter.lcode)) continue;
        handle({result.rows[i], names.employees(own.codes), names.items(own.lcodes)});
    }
}

}  // namespace

// A payment edit that names neither code takes its payment's codes from the payment's other
// records of the list, else from the payment row as it stands.
std::vector<RecordKeys> recordKeys(db::Connection& connection, const db::ResultSet& result) {
    std::vector<RecordKeys> keys;
    std::map<std::string, RecordKeys> recorded;
    std::set<std::string> unnamed;
    for (const db::Row& row : result.rows) {
        const std::string rowkey(textAt(row, kRowKey));
        keys.push_back(
            keysOf(textAt(row, kAction), rowkey, textAt(row, kBefore), textAt(row, kAfter)));
        if (!isPaymentAction(textAt(row, kAction))) continue;
        RecordKeys& payment = recorded[rowkey];
        payment.codes.insert(keys.back().codes.begin(), keys.back().codes.end());
        payment.lcodes.insert(keys.back().lcodes.begin(), keys.back().lcodes.end());
    }
    for (const auto& [id, payment] : recorded)
        if (payment.codes.empty() || payment.lcodes.empty()) unnamed.insert(id);
    const auto stored = storedPaymentKeys(connection, unnamed);
    for (size_t i = 0; i < result.rows.size(); ++i) {
        const db::Row& row = result.rows[i];
        if (!isPaymentAction(textAt(row, kAction))) continue;
        const std::string rowkey(textAt(row, kRowKey));
        fillFrom(keys[i], recorded[rowkey]);
        if (auto found = stored.find(rowkey); found != stored.end())
            fillFrom(keys[i], found->second);
    }
    return keys;
}

RecordNames recordNames(db::Connection& connection, const db::ResultSet& result,
                        const std::vector<RecordKeys>& keys) {
    std::set<std::string> codes, lcodes;
    for (const RecordKeys& own : keys) {
        codes.insert(own.codes.begin(), own.codes.end());
        lcodes.insert(own.lcodes.begin(), own.lcodes.end());
    }
    RecordNames names(connection, codes, lcodes);
    for (size_t i = 0; i < result.rows.size(); ++i)
        if (startsWith(textAt(result.rows[i], kAction), "employee."))
            for (const std::string& code : keys[i].codes) {
                names.keep(code, textAt(result.rows[i], kBefore));
                names.keep(code, textAt(result.rows[i], kAfter));
            }
    return names;
}

std::string monthStatement() {
    return statement("");
}

db::Params monthParams(const std::string& group, const app::MonthKey& month) {
    const int year = month.year(), number = month.month();
    const db::DateTime from{year, number, 1, 0, 0, 0};
    const db::DateTime to = number == 12 ? db::DateTime{year + 1, 1, 1, 0, 0, 0}
                                         : db::DateTime{year, number + 1, 1, 0, 0, 0};
    return {{"groupdata", group}, {"montid", month.text()}, {"from", from}, {"to", to}};
}

HistoryFilter filterOf(const web::Call& call) {
    return {call.monthKey("montid"), call.text("code"), call.text("lcode"), call.text("user"),
            call.text("action")};
}

void forEachRecord(web::Call& call, const HistoryFilter& filter, const RecordHandler& handle) {
    if (!filter.month) return;
    std::string conditions;
    db::Params params = monthParams(call.session.fields.GroupData, *filter.month);
    if (!filter.user.empty()) {
        conditions += " AND usercode = :usercode";
        params.emplace_back("usercode", filter.user);
    }
    if (!filter.action.empty()) {
        conditions += " AND action = :action";
        params.emplace_back("action", filter.action);
    }
    const std::string sql = statement(conditions, workspace::booksAvailable(call));
    handOut(call, call.session.database().query(sql, params), filter, handle);
}

void listHistory(web::Call& call) {
    if (!workspace::historyAvailable(call)) {
        call.reply.data["missing"] = kMissingText;
        return;
    }
    call.reply.data["actions"] = actionNames();
    call.reply.data["labels"] = fieldLabels();
    auto json = recordJson();
    web::JsonList list;
    const HistoryFilter filter = filterOf(call);
    // The month's records are its own: one close decides for all of them.
    const bool closed = filter.month && workspace::booksAvailable(call) &&
                        workspace::closedMonth(call.session.database(),
                                               call.session.fields.GroupData, filter.month->text());
    forEachRecord(call, filter,
                  [&](const ListedRecord& record) { writeRecord(json, record, list, closed); });
    web::answerRows(call.reply, answerFields(), list);
}

void listHistoryUsers(web::Call& call) {
    if (!workspace::historyAvailable(call)) {
        call.reply.data["users"] = nlohmann::json::array();
        return;
    }
    const auto result = call.session.database().query(
        "SELECT DISTINCT usercode, username FROM changelog WHERE groupdata = :groupdata AND "
        "usercode IS NOT NULL ORDER BY usercode",
        {{"groupdata", call.session.fields.GroupData}});
    call.reply.data["users"] = web::RowJson({"usercode", "username"}).all(result);
}

}  // namespace history
