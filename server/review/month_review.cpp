#include "review/month_review.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "app/item_kind.h"

namespace review {
namespace {

db::Money checked(std::optional<db::Money> amount) {
    if (!amount) throw std::overflow_error("The review's amounts run beyond the amount range");
    return *amount;
}

db::Money netOf(const std::optional<MonthPay>& pay) {
    return pay ? checked(pay->income.minus(pay->deductions)) : db::Money{};
}

__int128 magnitude(db::Money amount) {
    const __int128 units = amount.units();
    return units < 0 ? -units : units;
}

// One item's two months as the statement gives them.
struct ItemMonths {
    bool prior, current;
    std::optional<db::Money> priorAmount, currentAmount;
};

// Folds the statement's rows, one per employee and item, into one ReviewRow per employee.
class ReviewFolder {
  public:
    explicit ReviewFolder(std::vector<ReviewRow>& rows) : rows_(rows) {}

    void add(const db::Row& row) {
        if (!at_) at_ = Positions::of(row);
        const Positions& p = *at_;
        const int64_t kind = row.integer(p.kind);
        if (kind != 1 && kind != 2) return;  // code 200 is neither income nor a deduction
        std::string code = row.text(p.code);
        if (rows_.empty() || rows_.back().code != code) {
            finish();
            ReviewRow& employee = rows_.emplace_back();
            employee.code = std::move(code);
            employee.name = row.textOrNull(p.name);
        }
        const ItemMonths item{row.integer(p.priorRows) > 0, row.integer(p.currentRows) > 0,
                              row.moneyOrNull(p.priorMoney), row.moneyOrNull(p.currentMoney)};
        ReviewRow& employee = rows_.back();
        if (item.prior) addTo(employee.prior, kind, item.priorAmount);
        if (item.current) addTo(employee.current, kind, item.currentAmount);
        if (item.current && !item.prior) itemMarks_ |= kItemAdded;
        if (item.prior && !item.current) itemMarks_ |= kItemDropped;
        if (item.prior && item.current && item.priorAmount != item.currentAmount)
            itemMarks_ |= kAmountChanged;
    }

    // The employee's marks, once all its items are in.
    void finish() {
        if (rows_.empty()) return;
        ReviewRow& employee = rows_.back();
        if (!employee.prior)
            employee.marks = kNew;
        else if (!employee.current)
            employee.marks = kMissing;
        else
            employee.marks = itemMarks_;
        itemMarks_ = 0;
    }

  private:
    struct Positions {
        size_t code, name, kind, priorMoney, currentMoney, priorRows, currentRows;
        static Positions of(const db::Row& row) {
            return {row.columnIndex("code"),        row.columnIndex("name"),
                    row.columnIndex("kind"),        row.columnIndex("prior_money"),
                    row.columnIndex("month_money"), row.columnIndex("prior_rows"),
                    row.columnIndex("month_rows")};
        }
    };

    static void addTo(std::optional<MonthPay>& pay, int64_t kind, std::optional<db::Money> amount) {
        if (!pay) pay.emplace();
        db::Money& total = kind == 1 ? pay->income : pay->deductions;
        total = checked(total.plus(amount.value_or(db::Money{})));
    }

    std::vector<ReviewRow>& rows_;
    std::optional<Positions> at_;
    unsigned itemMarks_ = 0;
};

}  // namespace

db::Money ReviewRow::change() const {
    return checked(netOf(current).minus(netOf(prior)));
}

std::optional<db::Money> ReviewRow::changePercent() const {
    const __int128 base = magnitude(netOf(prior));
    if (base == 0) return std::nullopt;
    // Hundredths of a percent, rounded half away from zero.
    const __int128 scaled = static_cast<__int128>(change().units()) * 100 * 100;
    const __int128 half = base / 2;
    const __int128 hundredths = scaled < 0 ? -((-scaled + half) / base) : (scaled + half) / base;
    const __int128 units = hundredths * (db::Money::kScale / 100);
    if (units > INT64_MAX || units < INT64_MIN) return std::nullopt;
    return db::Money::fromUnits(static_cast<int64_t>(units));
}

std::string noteOf(unsigned marks) {
    static const std::pair<Mark, const char*> words[] = {
        {kNew, "ใหม่"},
        {kMissing, "ไม่มีในเดือนนี้"},
        {kItemAdded, "เพิ่มรายการ"},
        {kItemDropped, "ตัดรายการ"},
        {kAmountChanged, "ยอดเปลี่ยน"},
    };
    std::string note;
    for (const auto& [mark, word] : words) {
        if (!(marks & mark)) continue;
        if (!note.empty()) note += ", ";
        note += word;
    }
    return note;
}

std::string shiftedMonth(const app::MonthKey& month, int months) {
    const int index = month.year() * 12 + month.month() - 1 + months;
    char text[16];
    std::snprintf(text, sizeof text, "%04d%02d", index / 12, index % 12 + 1);
    return text;
}

// Both months in one pass over the payments, each item's two sums side by side: the employees'
// totals and the item comparisons are folded from these rows here.
std::string monthReviewStatement(const std::string& employees) {
    const std::string income = app::kindCondition(app::PaymentKind::Income, "P.lcode");
    const std::string deduction = app::kindCondition(app::PaymentKind::Deduction, "P.lcode");
    return "SELECT P.code AS code, E.name AS name, P.lcode AS lcode, CASE WHEN " + income +
           " THEN 1 WHEN " + deduction +
           " THEN 2 ELSE 0 END AS kind, "
           "SUM(CASE WHEN P.montid = :prior THEN P.money END) AS prior_money, "
           "SUM(CASE WHEN P.montid = :montid THEN P.money END) AS month_money, "
           "COUNT(CASE WHEN P.montid = :prior THEN 1 END) AS prior_rows, "
           "COUNT(CASE WHEN P.montid = :montid THEN 1 END) AS month_rows "
           "FROM payment P JOIN " +
           employees +
           " E ON P.code = E.code "
           "WHERE P.montid IN (:prior, :montid) AND E.groupdata = :groupdata "
           "GROUP BY P.code, E.name, P.lcode "
           "ORDER BY P.code, P.lcode";
}

std::vector<ReviewRow> monthReview(db::Connection& connection, const std::string& group,
                                   const app::MonthKey& month, const std::string& employees) {
    std::vector<ReviewRow> rows;
    ReviewFolder folder(rows);
    connection.forEach(
        monthReviewStatement(employees),
        {{"montid", month.text()}, {"prior", shiftedMonth(month, -1)}, {"groupdata", group}},
        [&](const db::Row& row) { folder.add(row); });
    folder.finish();
    std::vector<std::pair<__int128, size_t>> order;
    order.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) order.emplace_back(magnitude(rows[i].change()), i);
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<ReviewRow> sorted;
    sorted.reserve(rows.size());
    for (const auto& [size, i] : order) sorted.push_back(std::move(rows[i]));
    return sorted;
}

}  // namespace review
