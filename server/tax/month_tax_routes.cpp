// The tab ภาษีเงินได้: the searched month's withholding of each employee of the session's group,
// worked out here from the ledger and the dated tables; the browser names only the month and,
// to apply, the lines it chose with the stamp of the tax rows it saw.
#include <set>

#include "db/transaction.h"
#include "documents/withholding_list.h"
#include "ledger/payment_rules.h"
#include "tax/month_tax.h"
#include "tax/routes.h"
#include "web/row_json.h"
#include "web/row_version.h"
#include "workspace/change_log.h"
#include "workspace/closed_months.h"
#include "workspace/employee_hold.h"
#include "workspace/grid_export.h"

namespace tax {
namespace {

using Kind = workspace::ExportColumn::Kind;

namespace texts {
const char* kNoParameters = "ไม่พบอัตราภาษีและค่าลดหย่อนของปีภาษีนี้ในตารางอัตราภาษี";
const char* kApplied = "บันทึกภาษีเงินได้หัก ณ ที่จ่ายตามยอดที่คำนวณแล้ว ";
const char* kRows = " รายการ";
const char* kNothing = "ไม่มีรายการที่ต้องบันทึก";
const char* kSeveral = "มีรายการภาษีมากกว่าหนึ่งรายการในเดือน ไม่ได้บันทึก: ";
const char* kRefunds = "ภาษีที่หักเกินซึ่งไม่ได้เลือกคืนผ่านเงินเดือน ไม่ได้บันทึก: ";
const char* kAskRefunds = "ภาษีทั้งปีน้อยกว่าภาษีที่หักไว้แล้ว (หักเกิน) ";
const char* kAskRefundsEnd = " ราย\r\nบันทึกยอดติดลบเพื่อคืนภาษีผ่านเงินเดือนหรือไม่ (ไม่: คืนผ่านการยื่นแบบ)";
}  // namespace texts

// The tax rows of the month as a line's stamp: "id.rowver" of each, by id. The apply finds them
// as the clerk saw them, or refuses.
std::string stampOf(const MonthTaxLine& line) {
    std::string stamp;
    for (const TaxEntry& entry : line.entries)
        stamp += (stamp.empty() ? "" : ";") + std::to_string(entry.id) + "." +
                 std::to_string(entry.rowver);
    return stamp;
}

MonthTaxList listOf(web::Call& call, const app::MonthKey& month) {
    return monthTaxList(call.session.database(), call.session.fields.GroupData, month);
}

const std::vector<std::string> kFields{
    "code",       "name",      "incomeBefore", "income",    "expectedIncome", "expense",
    "allowances", "netIncome", "expectedTax",  "taxBefore", "computed",       "entered",
    "difference", "settles",   "paymentsLeft", "declared",  "stamp"};

std::vector<db::Value> valuesOf(const MonthTaxLine& line) {
    const MonthTax& t = line.computed;
    return {
        line.code,     line.name,    line.before.income, line.month.income, t.expectedIncome,
        t.expense,     t.allowances, t.netIncome,        t.expectedTax,     line.before.tax,
        t.tax,         line.entered, line.difference(),  t.settles,         int64_t{t.paymentsLeft},
        line.declared, stampOf(line)};
}

// GET /api/tax/month?montid=: {"fields", "rows", "parameters"}, the lines that differ first.
void listMonth(web::Call& call) {
    const auto month = call.monthKey("montid");
    web::ValueRows rows;
    bool parameters = true;
    if (month) {
        const MonthTaxList list = listOf(call, *month);
        parameters = list.parameters;
        for (const MonthTaxLine& line : list.lines) rows.push_back(valuesOf(line));
    }
    web::answerValues(call.reply, kFields, rows);
    call.reply.data["parameters"] = parameters;
    if (!parameters) call.reply.box(web::BoxKind::Warning, texts::kNoParameters);
}

// GET /api/tax/month/person?montid=&code=: {"line"}: the employee's line of the month, or null.
void personMonth(web::Call& call) {
    const auto month = call.monthKey("montid");
    const std::string code = call.text("code");
    call.reply.data["line"] = nullptr;
    if (!month || code.empty()) return;
    const auto list =
        monthTaxList(call.session.database(), call.session.fields.GroupData, *month, code);
    if (list.lines.empty() || !list.parameters) return;
    nlohmann::json line = nlohmann::json::object();
    const auto values = valuesOf(list.lines.front());
    for (size_t i = 0; i < kFields.size(); ++i) line[kFields[i]] = web::valueToJson(values[i]);
    call.reply.data["line"] = std::move(line);
}

// POST /api/tax/month/export {"montid", "order"}.
void exportMonth(web::Call& call) {
    static const std::vector<workspace::ExportColumn> columns{
        {"code", "รหัส", Kind::Text},
        {"name", "ชื่อ-สกุล", Kind::Text},
        {"incomeBefore", "เงินได้สะสมก่อนเดือนนี้", Kind::Amount},
        {"income", "เงินได้เดือนนี้", Kind::Amount},
        {"expectedIncome", "เงินได้ทั้งปีโดยประมาณ", Kind::Amount},
        {"expense", "ค่าใช้จ่าย", Kind::Amount},
        {"allowances", "ค่าลดหย่อน", Kind::Amount},
        {"netIncome", "เงินได้สุทธิ", Kind::Amount},
        {"expectedTax", "ภาษีทั้งปี", Kind::Amount},
        {"taxBefore", "ภาษีหักสะสม", Kind::Amount},
        {"computed", "ภาษีเดือนนี้ที่คำนวณ", Kind::Amount},
        {"entered", "ภาษีที่บันทึก (206)", Kind::Amount},
        {"difference", "ผลต่าง", Kind::Amount}};
    const auto month = call.monthKey("montid");
    workspace::ExportRows rows(columns);
    if (month)
        for (const MonthTaxLine& line : listOf(call, *month).lines)
            rows.add(kFields, valuesOf(line));
    workspace::answerExport(call, columns, rows.take());
}

struct Chosen {
    std::string code, stamp;
};

std::vector<Chosen> chosenOf(const web::Call& call) {
    const auto it = call.body.find("rows");
    if (it == call.body.end() || !it->is_array()) throw web::InvalidField("rows");
    std::vector<Chosen> chosen;
    for (const auto& row : *it) {
        if (!row.is_object() || !row.contains("code") || !row["code"].is_string() ||
            (row.contains("stamp") && !row["stamp"].is_string()))
            throw web::InvalidField("rows");
        chosen.push_back({row["code"].get<std::string>(), row.value("stamp", std::string())});
    }
    return chosen;
}

nlohmann::json written(const std::string& code, const std::optional<TaxEntry>& entry,
                       db::Money before, db::Money after) {
    return {{"code", code},
            {"id", entry ? nlohmann::json(entry->id) : nlohmann::json()},
            {"before", before.toString()},
            {"after", after.toString()}};
}

// POST /api/tax/month/apply {"montid", "rows": [{"code", "stamp"}], "refunds": [codes]}: writes
// each chosen line's computed tax into item 206 of the month, in one transaction, through the
// payment rows' own write with its version check, and one record of the change history for
// them all. A line whose tax rows changed since it was read refuses the whole; a line with
// several tax rows, and an over-withholding the clerk did not choose to refund, are left as
// they are and named in the answer.
void applyMonth(web::Call& call) {
    const auto month = call.monthKey("montid");
    if (!month) throw web::InvalidField("montid");
    const auto chosen = chosenOf(call);
    const auto refundList = call.codes("refunds");
    const std::set<std::string> refunds(refundList.begin(), refundList.end());
    ledger::PaymentValues values;
    values.montid = *month;

    auto& database = call.session.database();
    db::Transaction transaction(database);
    // The group's employees held while their lines are worked out and written, as every payment
    // write holds its own before its checks: a move to another group, or the month's close,
    // waits for the apply, or is seen by it.
    workspace::holdGroupEmployees(database, call.session.fields.GroupData);
    // The month's rules, as on the entry screens: a month closed in the books for these
    // employees, and any month before the current one, is closed.
    std::vector<std::string> codes;
    for (const Chosen& line : chosen) codes.push_back(line.code);
    workspace::refuseIfClosed(call, month->text(), workspace::WrittenEmployees::of(codes));
    ledger::refuseClosedMonth(call, values, std::nullopt);
    const MonthTaxList list = listOf(call, *month);
    if (!list.parameters) call.reply.refuse(web::BoxKind::Warning, texts::kNoParameters);
    std::map<std::string, const MonthTaxLine*> lines;
    for (const MonthTaxLine& line : list.lines) lines.emplace(line.code, &line);

    ledger::PaymentWriter writer(database);
    nlohmann::json changed = nlohmann::json::array();
    std::vector<std::string> several, unrefunded;
    for (const Chosen& wanted : chosen) {
        const auto found = lines.find(wanted.code);
        // A line gone from the month, or whose tax rows are not those seen: changed meanwhile.
        if (found == lines.end() || stampOf(*found->second) != wanted.stamp)
            web::refuseChangedElsewhere(call);
        const MonthTaxLine& line = *found->second;
        const db::Money tax = line.computed.tax;
        if (line.entries.size() > 1) {
            several.push_back(line.code);
            continue;
        }
        if (tax < db::Money{} && !refunds.contains(line.code)) {
            unrefunded.push_back(line.code);
            continue;
        }
        const std::optional<TaxEntry> entry =
            line.entries.empty() ? std::nullopt : std::optional(line.entries.front());
        if (entry ? entry->money == tax : tax == db::Money{}) continue;
        ledger::PaymentValues row = values;
        row.code = line.code;
        row.lcode = documents::kWithholdingItem;
        row.money = tax;
        std::optional<ledger::StoredPayment> stored;
        if (entry) {
            // The row as the list read it: the month, the employee and the item stay.
            stored.emplace();
            stored->id = entry->id;
            stored->montid = month->text();
            stored->code = line.code;
            stored->lcode = row.lcode;
            stored->rowver = entry->rowver;
        }
        const auto id = writer.write(row, stored);
        if (!id) web::refuseChangedElsewhere(call);
        changed.push_back(written(line.code,
                                  entry ? entry : std::optional<TaxEntry>(TaxEntry{*id, 0, {}}),
                                  line.entered, tax));
    }
    if (!changed.empty())
        workspace::recordChange(call, {workspace::actions::kTaxApply,
                                       std::nullopt,
                                       month->text(),
                                       nullptr,
                                       {{"count", changed.size()}, {"rows", changed}}});
    transaction.commit();

    std::string text = changed.empty()
                           ? std::string(texts::kNothing)
                           : texts::kApplied + std::to_string(changed.size()) + texts::kRows;
    auto named = [](const std::vector<std::string>& codes) {
        std::string out;
        for (const auto& code : codes) out += (out.empty() ? "" : ", ") + code;
        return out;
    };
    if (!several.empty()) text += std::string("\r\n") + texts::kSeveral + named(several);
    if (!unrefunded.empty()) text += std::string("\r\n") + texts::kRefunds + named(unrefunded);
    call.reply.box(web::BoxKind::Information, text);
    call.reply.data["written"] = changed.size();
}

// POST /api/tax/month/refunds {"montid", "rows"}: {"refunds": codes} of the chosen lines whose
// settlement is an over-withholding, with the question whether to refund them through the
// payroll; no question without one.
void askRefunds(web::Call& call) {
    const auto month = call.monthKey("montid");
    if (!month) throw web::InvalidField("montid");
    const auto chosen = chosenOf(call);
    std::set<std::string> wanted;
    for (const Chosen& line : chosen) wanted.insert(line.code);
    nlohmann::json refunds = nlohmann::json::array();
    for (const MonthTaxLine& line : listOf(call, *month).lines)
        if (wanted.contains(line.code) && line.computed.tax < db::Money{} &&
            line.entries.size() <= 1)
            refunds.push_back(line.code);
    call.reply.data["refunds"] = refunds;
    if (!refunds.empty())
        call.reply.box(web::BoxKind::Confirmation,
                       texts::kAskRefunds + std::to_string(refunds.size()) + texts::kAskRefundsEnd,
                       {"Yes", "No"});
}

}  // namespace

void addMonthTaxRoutes(web::WebServer& web) {
    using web::Access;
    web.get("/api/tax/month", Access::LoggedIn, listMonth);
    web.get("/api/tax/month/person", Access::LoggedIn, personMonth);
    web.download(web::Method::Post, "/api/tax/month/export", Access::LoggedIn, exportMonth);
    web.post("/api/tax/month/refunds", Access::LoggedIn, askRefunds);
    web.post("/api/tax/month/apply", Access::LoggedIn, applyMonth);
}

}  // namespace tax
