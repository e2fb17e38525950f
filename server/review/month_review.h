#pragma once
// The month's review before payment: per employee of the group, the month's income, deductions
// and net beside the month before's, the change, and what changed among the items.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/month_key.h"
#include "db/connection.h"
#include "db/money.h"
#include "workspace/closed_months.h"

namespace review {

// One month of one employee: nothing when the employee has no payment rows that month.
struct MonthPay {
    db::Money income, deductions;
    db::Money net() const { return income - deductions; }
};

// What the review points out about an employee, in the order the note words them.
enum Mark : unsigned {
    kNew = 1,            // rows this month, none the month before
    kMissing = 2,        // rows the month before, none this month
    kItemAdded = 4,      // an item this month that the month before did not have
    kItemDropped = 8,    // an item of the month before that this month lacks
    kAmountChanged = 16  // an item of both months with another amount
};

struct ReviewRow {
    std::string code;
    std::optional<std::string> name;
    std::optional<MonthPay> prior, current;
    unsigned marks = 0;

    // This month's net less the month before's, a month without rows counting as zero.
    db::Money change() const;
    // The change against the month before's net, in percent to two decimals; nothing where
    // that net is zero.
    std::optional<db::Money> changePercent() const;
};

// The marks as the clerk reads them, e.g. "ใหม่, ยอดเปลี่ยน".
std::string noteOf(unsigned marks);

// The key "yyyymm" of the month `months` after the given one (before it when negative).
std::string shiftedMonth(const app::MonthKey& month, int months);

// The statement, with :montid, :prior and :groupdata: per employee and item, the sum and the
// number of rows in each of the two months, with the item's kind (1 income, 2 deduction,
// 0 neither). Ordered by code. The same text on every engine. The employees are the month's
// register (workspace::monthEmployees), for both months.
std::string monthReviewStatement(const std::string& employees = workspace::kLiveEmployees);

// The group's review of the month against the month before, the largest change (in baht,
// either way) first; employees of equal change in code order.
std::vector<ReviewRow> monthReview(db::Connection& connection, const std::string& group,
                                   const app::MonthKey& month,
                                   const std::string& employees = workspace::kLiveEmployees);

}  // namespace review
