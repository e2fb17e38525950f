#pragma once
// What every change to a payment row goes through: the values as the browser sends them, the
// rules that refuse them with the screen's own boxes, and the stored row a change starts from.
// Only the current month and later months can be changed; the month is the server's.
#include <map>
#include <optional>
#include <string>

#include "app/item_kind.h"
#include "app/month_key.h"
#include "db/money.h"
#include "web/call.h"

namespace ledger {

using app::kindCondition;
using app::PaymentKind;

// The call's "kind": "income" or "deduction"; anything else is refused as an invalid field.
PaymentKind kindField(const web::Call& call);

// The month key of the server's date: rows of earlier months are closed.
app::MonthKey currentMonthKey(const web::Call& call);
// A stored month before the current one; an empty month counts as earlier.
bool isPastMonth(const std::optional<std::string>& montid, const app::MonthKey& current);

// The editable columns of a payment row, from the call's "values".
struct PaymentValues {
    std::optional<app::MonthKey> montid;  // nullopt: empty
    std::string code;
    std::string lcode;
    std::optional<db::Money> money;  // nullopt: empty, or not an amount (moneyInvalid)
    bool moneyInvalid = false;
};

// Throws web::InvalidField for a field of the wrong kind (a month that is not "yyyymm", a JSON
// fraction for the amount); an amount text that does not read as one is left to the rules.
PaymentValues paymentValues(const web::Call& call);

// The row a change or a delete names, as stored. Every lookup is bounded by the session's group:
// a row whose employee is of another group, or of none, is refused with 403.
struct StoredPayment {
    int64_t id = 0;
    std::optional<std::string> montid;
    int64_t rowver = 0;
    // The editable columns as stored, for the change's record.
    std::optional<std::string> code;
    std::optional<std::string> lcode;
    std::optional<db::Money> money;
};
std::optional<StoredPayment> storedPayment(web::Call& call, int64_t id);

// Whether the code names an employee of the session's group.
bool isGroupEmployee(web::Call& call, const std::string& code);

// The rules, each refusing with its box (web::Refused).
void refuseEmptyDate(web::Call& call, const PaymentValues& values);
void refuseEmptyMoney(web::Call& call, const PaymentValues& values);
// The month saved, and the month of the stored row when one is changed: a month closed in the
// books (workspace/closed_months.h), then a month before the current one.
void refuseClosedMonth(web::Call& call, const PaymentValues& values,
                       const std::optional<StoredPayment>& stored);

// Writes the row (montid, code, lcode, money only; every other column is another program's) and
// gives its id; a stored row only while it still has the version read, else nullopt.
std::optional<int64_t> writePayment(db::Connection& connection, const PaymentValues& values,
                                    const std::optional<StoredPayment>& stored);

// The same writes for many rows of one change (a batch under one transaction): each statement
// is parsed once and run for every row. Must not outlive its connection.
class PaymentWriter {
  public:
    explicit PaymentWriter(db::Connection& connection) : connection_(connection) {}
    std::optional<int64_t> write(const PaymentValues& values,
                                 const std::optional<StoredPayment>& stored);

  private:
    db::Statement& statement(const std::string& sql);
    db::Connection& connection_;
    std::map<std::string, db::Statement> statements_;
};

namespace texts {
inline constexpr const char* kCheckMonth = "กรุณาตรวจสอบปีเดือน";
inline constexpr const char* kEnterAmount = "กรุณาระบุจำนวนเงิน";
inline constexpr const char* kInvalidAmount = "จำนวนเงินไม่ถูกต้อง";
inline constexpr const char* kEnterItem = "กรุณาระบุรายการ";
inline constexpr const char* kEnterEmployee = "กรุณาระบุชื่อบุคลากร";
inline constexpr const char* kMonthClosed = "ไม่อนุญาตให้ปรับข้อมูล";
inline constexpr const char* kIncomeDeleteClosed = "ไม่อนุญาตให้ลบข้อมูลข้อมูล";
inline constexpr const char* kDeductionDeleteClosed = "ไม่อนุญาตให้แก้ไขข้อมูล";
inline constexpr const char* kItemDeleteClosed = "ไม่อนุญาตให้ลบข้อมูล";
}  // namespace texts

}  // namespace ledger
