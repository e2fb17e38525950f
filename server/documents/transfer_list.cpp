#include "documents/transfer_list.h"

#include <algorithm>
#include <stdexcept>

#include "documents/monthly_pivot.h"

namespace documents {
namespace {

// The amount in satang, rounded half away from zero: what the bank is asked to pay.
int64_t satang(db::Money amount) {
    const int64_t units = amount.units();
    return (units >= 0 ? units + 50 : units - 50) / 100;
}

std::string twoDecimals(int64_t satang) {
    const int64_t part = satang % 100 < 0 ? -(satang % 100) : satang % 100;
    std::string text = (satang < 0 && satang / 100 == 0 ? "-" : "") + std::to_string(satang / 100);
    return text + (part < 10 ? ".0" : ".") + std::to_string(part);
}

// A CSV field: quoted when it holds a comma, a quote or a line break, quotes doubled.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

}  // namespace

std::string accountDigits(std::string_view banknumber) {
    std::string digits;
    for (char c : banknumber)
        if (c != ' ' && c != '-') digits += c;
    return digits;
}

std::string groupedAccount(std::string_view digits) {
    const bool ten = digits.size() == 10 && std::all_of(digits.begin(), digits.end(), [](char c) {
                         return c >= '0' && c <= '9';
                     });
    if (!ten) return std::string(digits);
    return std::string(digits.substr(0, 3)) + "-" + std::string(digits.substr(3, 1)) + "-" +
           std::string(digits.substr(4, 5)) + "-" + std::string(digits.substr(9, 1));
}

TransferState transferState(const std::optional<std::string>& banknumber, db::Money net) {
    if (net <= db::Money{}) return TransferState::NotPositive;
    const std::string digits = accountDigits(banknumber.value_or(""));
    if (digits.empty()) return TransferState::NoAccount;
    const bool allDigits =
        std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
    return allDigits && digits.size() >= 10 && digits.size() <= 15 ? TransferState::Payable
                                                                   : TransferState::BadAccount;
}

std::string transferProblemText(TransferState state) {
    switch (state) {
        case TransferState::NoAccount:
            return "ไม่มีเลขที่บัญชี";
        case TransferState::BadAccount:
            return "เลขที่บัญชีต้องเป็นตัวเลข 10 ถึง 15 หลัก";
        case TransferState::NotPositive:
            return "ยอดสุทธิไม่เกินศูนย์ ไม่จ่าย";
        case TransferState::Payable:
            break;
    }
    return "";
}

std::vector<TransferRow> transferRows(db::Connection& connection, const std::string& group,
                                      const app::MonthKey& montid, const std::string& employees) {
    std::vector<TransferRow> rows;
    forEachPivotRow(
        connection, group, montid,
        [&](const db::Row& row) {
            TransferRow& out = rows.emplace_back();
            out.code = row.text("code");
            out.name = row.isNull("name") ? "" : row.text("name");
            if (!row.isNull("banknumber")) out.banknumber = row.text("banknumber");
            out.account = accountDigits(out.banknumber.value_or(""));
            out.net = row.moneyOrNull("totals").value_or(db::Money{});
            out.state = transferState(out.banknumber, out.net);
        },
        employees);
    std::stable_sort(rows.begin(), rows.end(),
                     [](const TransferRow& a, const TransferRow& b) { return a.state < b.state; });
    return rows;
}

std::vector<const TransferRow*> payableRows(const std::vector<TransferRow>& rows,
                                            const std::set<std::string>& leftOut) {
    std::vector<const TransferRow*> payable;
    TransferBlocked blocked;
    for (const TransferRow& row : rows) {
        if (leftOut.contains(row.code) || row.state == TransferState::NotPositive) continue;
        if (row.state == TransferState::Payable)
            payable.push_back(&row);
        else
            blocked.rows.push_back(&row);
    }
    if (!blocked.rows.empty()) throw blocked;
    return payable;
}

std::string transferCsv(const std::vector<const TransferRow*>& rows) {
    // The total is of the amounts as written, so that the lines add up to it exactly.
    std::string csv;
    int64_t total = 0;
    for (const TransferRow* row : rows) {
        const int64_t amount = satang(row->net);
        csv += row->account + "," + twoDecimals(amount) + "," + csvField(row->name) + "," +
               csvField(row->code) + "\r\n";
        if (__builtin_add_overflow(total, amount, &total))
            throw std::overflow_error("The transfer's total runs beyond the amount range");
    }
    return csv + std::to_string(rows.size()) + "," + twoDecimals(total) + "\r\n";
}

}  // namespace documents
