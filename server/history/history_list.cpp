#include "history/history_list.h"

#include <variant>

#include "history/action_names.h"
#include "history/record_keys.h"
#include "web/row_json.h"
#include "workspace/change_log.h"

namespace history {

const char* const kMissingText =
    "ฐานข้อมูลนี้ยังไม่มีประวัติการแก้ไข ผู้ดูแลระบบต้องใช้คำสั่ง salary-admin upgrade "
    "ปรับปรุงฐานข้อมูลก่อน จึงจะเริ่มบันทึกประวัติการแก้ไขได้";

namespace {

// The columns by position: the values' JSON is copied by position in the hot loop. Each half
// stays on the index (groupdata, montid): a month's records, and those without a month.
const char* kSelect =
    "SELECT id, changed, usercode, username, action, rowkey, montid, oldvalues, newvalues "
    "FROM changelog WHERE groupdata = :groupdata AND ";
const char* kOfMonth = "montid = :montid";
const char* kWithin = "montid IS NULL AND changed >= :from AND changed < :to";

// Both halves with the same further conditions, newest first.
std::string statement(const std::string& conditions) {
    return std::string(kSelect) + kOfMonth + conditions + " UNION ALL " + kSelect + kWithin +
           conditions + " ORDER BY id DESC";
}

enum Column : size_t { kAction = 4, kRowKey = 5, kBefore = 7, kAfter = 8 };

// The fields the list names; `before` and `after` are the stored values' JSON.
web::RowJson recordJson() {
    return web::RowJson({"id", "changed", "usercode", "username", "action", "rowkey", "montid"});
}
web::RowJson answerFields() {
    return web::RowJson(
        {"id", "changed", "usercode", "username", "action", "rowkey", "montid", "before", "after"});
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

void writeRecord(web::RowJson& json, const db::Row& row, web::JsonList& list) {
    std::string& out = list.next();
    json.writeValues(row, out);
    out.pop_back();  // the row's values go on
    out += ',';
    appendValues(out, textAt(row, kBefore));
    out += ',';
    appendValues(out, textAt(row, kAfter));
    out += ']';
}

void fillFrom(RecordKeys& keys, const RecordKeys& other) {
    if (keys.codes.empty()) keys.codes = other.codes;
    if (keys.lcodes.empty()) keys.lcodes = other.lcodes;
}

bool names(const std::set<std::string>& codes, const std::string& wanted) {
    return wanted.empty() || codes.contains(wanted);
}

// A payment edit that names neither code takes its payment's codes from the payment's other
// records of the list, else from the payment row as it stands.
void narrowed(web::Call& call, const db::ResultSet& result, const HistoryFilter& filter,
              const RecordHandler& handle) {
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
    const auto stored = storedPaymentKeys(call.session.database(), unnamed);
    for (size_t i = 0; i < result.rows.size(); ++i) {
        const db::Row& row = result.rows[i];
        RecordKeys& own = keys[i];
        if (isPaymentAction(textAt(row, kAction))) {
            const std::string rowkey(textAt(row, kRowKey));
            fillFrom(own, recorded[rowkey]);
            if (auto found = stored.find(rowkey); found != stored.end())
                fillFrom(own, found->second);
        }
        if (names(own.codes, filter.code) && names(own.lcodes, filter.lcode)) handle(row);
    }
}

}  // namespace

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
    const std::string sql = statement(conditions);
    auto& database = call.session.database();
    if (filter.code.empty() && filter.lcode.empty())
        database.forEach(sql, params, handle);
    else
        narrowed(call, database.query(sql, params), filter, handle);
}

void listHistory(web::Call& call) {
    if (!workspace::historyAvailable(call)) {
        call.reply.data["missing"] = kMissingText;
        return;
    }
    call.reply.data["actions"] = actionNames();
    auto json = recordJson();
    web::JsonList list;
    forEachRecord(call, filterOf(call), [&](const db::Row& row) { writeRecord(json, row, list); });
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
