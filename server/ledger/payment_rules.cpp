#include "ledger/payment_rules.h"

#include <limits>

#include "db/text.h"
#include "workspace/closed_months.h"

namespace ledger {
namespace {

const nlohmann::json& valuesOf(const web::Call& call) {
    static const nlohmann::json none = nlohmann::json::object();
    auto it = call.body.find("values");
    if (it == call.body.end() || it->is_null()) return none;
    if (!it->is_object()) throw web::InvalidField("values");
    return *it;
}

// Text or null; the editable values are all texts but the amount.
std::string textOf(const nlohmann::json& values, const char* name) {
    auto it = values.find(name);
    if (it == values.end() || it->is_null()) return {};
    if (!it->is_string()) throw web::InvalidField(name);
    return it->get<std::string>();
}

void readMoney(const nlohmann::json& values, PaymentValues& out) {
    auto it = values.find("money");
    if (it == values.end() || it->is_null()) return;
    if (it->is_number_integer()) {
        // A whole number within the range of amounts; beyond it, it is not one.
        if (it->is_number_unsigned() &&
            it->get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
            throw web::InvalidField("money");
        out.money = db::Money::fromWhole(it->get<int64_t>());
        out.moneyInvalid = !out.money;
        return;
    }
    // A JSON fraction has passed through binary floating point: never an amount.
    if (!it->is_string()) throw web::InvalidField("money");
    const std::string text = it->get<std::string>();
    const std::string_view content = db::trimmed(text);
    if (content.empty()) return;
    try {
        out.money = db::Money::parseAmount(content);
    } catch (const std::invalid_argument&) {
        out.moneyInvalid = true;
    }
}

}  // namespace

PaymentKind kindField(const web::Call& call) {
    const std::string kind = call.text("kind");
    if (kind == "income") return PaymentKind::Income;
    if (kind == "deduction") return PaymentKind::Deduction;
    throw web::InvalidField("kind");
}

app::MonthKey currentMonthKey(const web::Call& call) {
    return app::MonthKey::fromDate(call.server.now());
}

bool isPastMonth(const std::optional<std::string>& montid, const app::MonthKey& current) {
    return !montid || *montid < current.text();
}

PaymentValues paymentValues(const web::Call& call) {
    const nlohmann::json& values = valuesOf(call);
    PaymentValues out;
    const std::string month = textOf(values, "montid");
    if (!db::trimmed(month).empty()) {
        try {
            out.montid = app::MonthKey::parse(month);
        } catch (const std::invalid_argument&) {
            throw web::InvalidField("montid");
        }
    }
    out.code = textOf(values, "code");
    out.lcode = textOf(values, "lcode");
    readMoney(values, out);
    return out;
}

std::optional<StoredPayment> storedPayment(web::Call& call, int64_t id) {
    // Employee codes are unique: at most one employee joins.
    auto result = call.session.database().query(
        "SELECT P.montid, P.code, P.lcode, P.money, P.rowver, E.groupdata FROM payment P "
        "LEFT JOIN employees E ON P.code = E.code "
        "WHERE P.id = :id",
        {{"id", id}});
    if (result.rows.empty()) return std::nullopt;
    const db::Row& row = result.rows.front();
    if (row.textOrNull("groupdata") != call.session.fields.GroupData) throw web::Forbidden{};
    return StoredPayment{id,
                         row.textOrNull("montid"),
                         row.integer("rowver"),
                         row.textOrNull("code"),
                         row.textOrNull("lcode"),
                         row.moneyOrNull("money")};
}

bool isGroupEmployee(web::Call& call, const std::string& code) {
    if (code.empty()) return false;
    auto result = call.session.database().query(
        "SELECT COUNT(*) AS n FROM employees E WHERE E.code = :code AND E.groupdata = :groupdata",
        {{"code", code}, {"groupdata", call.session.fields.GroupData}});
    return result.rows.at(0).integer("n") > 0;
}

void refuseEmptyDate(web::Call& call, const PaymentValues& values) {
    if (values.montid && values.montid->isEmptyDate())
        call.reply.refuse(web::BoxKind::Information, texts::kCheckMonth);
}

void refuseEmptyMoney(web::Call& call, const PaymentValues& values) {
    if (values.moneyInvalid) call.reply.refuse(web::BoxKind::Information, texts::kInvalidAmount);
    if (!values.money) call.reply.refuse(web::BoxKind::Information, texts::kEnterAmount);
}

void refuseClosedMonth(web::Call& call, const PaymentValues& values,
                       const std::optional<StoredPayment>& stored) {
    // A month closed in the books, where the row goes or where it is: the box says by whom.
    std::vector<std::string> codes{values.code};
    if (stored) codes.push_back(stored->code.value_or(""));
    const auto employees = workspace::WrittenEmployees::of(codes);
    if (values.montid) workspace::refuseIfClosed(call, values.montid->text(), employees);
    if (stored && stored->montid && (!values.montid || *stored->montid != values.montid->text()))
        workspace::refuseIfClosed(call, *stored->montid, employees);
    const app::MonthKey current = currentMonthKey(call);
    const std::optional<std::string> saved =
        values.montid ? std::optional(values.montid->text()) : std::nullopt;
    if (isPastMonth(saved, current) || (stored && isPastMonth(stored->montid, current)))
        call.reply.refuse(web::BoxKind::Warning, texts::kMonthClosed);
}

std::optional<int64_t> writePayment(db::Connection& connection, const PaymentValues& values,
                                    const std::optional<StoredPayment>& stored) {
    return PaymentWriter(connection).write(values, stored);
}

db::Statement& PaymentWriter::statement(const std::string& sql) {
    auto found = statements_.find(sql);
    if (found == statements_.end())
        found = statements_.emplace(sql, connection_.prepare(sql)).first;
    return found->second;
}

std::optional<int64_t> PaymentWriter::write(const PaymentValues& values,
                                            const std::optional<StoredPayment>& stored) {
    // Every rule passed: the month and the amount are given. An empty code goes in as the
    // literal NULL, so that no engine has to guess the type of an untyped NULL parameter.
    db::Params params{{"money", *values.money}};
    auto placeholder = [&](const char* name, const std::string& text) {
        if (text.empty()) return std::string("NULL");
        params.emplace_back(name, text);
        return std::string(":") + name;
    };
    const std::string& month = values.montid->text();
    if (stored) {
        // Only the columns that change: the month, the code and the item are indexed, and an
        // index rewritten for an unchanged value costs a page of the log for each row.
        auto changes = [](const std::optional<std::string>& was, const std::string& is) {
            return was.value_or("") != is;
        };
        std::string sets;
        if (changes(stored->montid, month))
            sets += "montid = " + placeholder("montid", month) + ", ";
        if (changes(stored->code, values.code))
            sets += "code = " + placeholder("code", values.code) + ", ";
        if (changes(stored->lcode, values.lcode))
            sets += "lcode = " + placeholder("lcode", values.lcode) + ", ";
        params.emplace_back("id", stored->id);
        params.emplace_back("rowver", stored->rowver);
        if (statement("UPDATE payment SET " + sets +
                      "money = :money, rowver = rowver + 1 WHERE id = :id AND rowver = :rowver")
                .execute(params) != 1)
            return std::nullopt;
        return stored->id;
    }
    const std::string columns = placeholder("montid", month) + ", " +
                                placeholder("code", values.code) + ", " +
                                placeholder("lcode", values.lcode);
    const db::ResultSet inserted =
        statement(
            connection_.dialect().insertReturningId(
                "INSERT INTO payment (montid, code, lcode, money) VALUES (" + columns + ", :money)",
                "id"))
            .query(params);
    if (inserted.rows.size() != 1 || inserted.rows.front().isNull(0))
        throw db::Error("The insert gave no generated id");
    return inserted.rows.front().integer(0);
}

}  // namespace ledger
