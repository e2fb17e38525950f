#include "documents/monthly_pivot.h"

#include <cctype>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "app/item_kind.h"
#include "db/columns.h"
#include "db/text.h"

namespace documents {
namespace {

const std::map<std::string, std::string>& itemTitles() {
    static const std::map<std::string, std::string> titles{
        {"101", "เงินเดือน"},        {"102", "ปรับปรุง"},
        {"103", "ตอบแทน"},         {"104", "เช่าบ้าน"},
        {"105", "วิทยฐานะ"},        {"106", "พชค."},
        {"107", "เล่าเรียน"},        {"109", "ประจำตำแหน่ง"},
        {"110", "ค่าตอบแทน"},       {"112", "เงินพ.ต.ก."},
        {"113", "พ.ส.ร."},         {"201", "สหกรณ์อบจ."},
        {"202", "ฌปค."},           {"203", "ค่าไฟ"},
        {"204", "ออมสิน"},          {"205", "ธอส."},
        {"206", "ภาษีหักฯ"},         {"207", "ธกส."},
        {"208", "กสจ."},           {"209", "กบข."},
        {"210", "กพส."},           {"211", "มหาดไทย"},
        {"212", "บังคับคดี"},         {"213", "สหกรณ์ รพช."},
        {"215", "ฌป.ปภ."},         {"216", "สหกรณ์ สถ."},
        {"217", "สหกรณ์ครู"},        {"218", "กรุงไทย"},
        {"219", "ฌสอน."},          {"220", "เบิกเกิน พชค."},
        {"221", "สห.รพช.ศรีสะเกษ"}, {"222", "สม นค."},
        {"223", "สม มส."},         {"224", "ปศ."},
        {"226", "กู้กยศ."},          {"227", "สธ.มาริสโก"},
        {"228", "ส.ครูนครราชสีมา"},
    };
    return titles;
}

}  // namespace

const std::vector<std::string>& pivotItemCodes() {
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> all;
        for (int code = 101; code <= 130; ++code) all.push_back(std::to_string(code));
        for (int code = 201; code <= 250; ++code) all.push_back(std::to_string(code));
        return all;
    }();
    return codes;
}

const std::vector<PivotColumn>& monthlyPivotColumns() {
    static const std::vector<PivotColumn> columns = [] {
        std::vector<PivotColumn> all{{"code", "รหัส", 13}, {"name", "ชื่อ-สกุล", 40}};
        for (const std::string& code : pivotItemCodes()) {
            auto title = itemTitles().find(code);
            all.push_back({code, title == itemTitles().end() ? code : title->second,
                           code == "101" ? 15 : 0, true});
        }
        all.push_back({"totalincome", "รวมรายรับ", 20, true});
        all.push_back({"totaloutcome", "รวมรายจ่าย", 20, true});
        all.push_back({"totals", "รวมสุทธิ", 20, true});
        all.push_back({"idcard", "idcard"});
        all.push_back({"banknumber", "banknumber"});
        return all;
    }();
    return columns;
}

const std::vector<std::string>& monthlyPivotReportFields() {
    static const std::vector<std::string> fields = [] {
        std::vector<std::string> all;
        for (const PivotColumn& column : monthlyPivotColumns())
            if (column.field != "idcard" && column.field != "banknumber")
                all.push_back(column.field);
        return all;
    }();
    return fields;
}

// The month's payments summed per employee and item, each sum's kind beside it: the items
// become columns here, not in the statement, where eighty conditional sums cost the engine
// three times the grouping itself. One text for every engine.
std::string monthlyPivotStatement(const std::string& employees) {
    const std::string income = app::kindCondition(app::PaymentKind::Income, "P.lcode");
    const std::string deduction = app::kindCondition(app::PaymentKind::Deduction, "P.lcode");
    return "SELECT P.code AS code, E.name AS name, E.idcard AS idcard, E.banknumber AS banknumber, "
           "P.lcode AS lcode, CASE WHEN " +
           income + " THEN 1 WHEN " + deduction +
           " THEN 2 ELSE 0 END AS kind, SUM(P.money) AS money "
           "FROM payment P JOIN " +
           employees +
           " E ON P.code = E.code "
           "WHERE P.montid = :montid AND E.groupdata = :groupdata "
           "GROUP BY P.code, E.name, E.idcard, E.banknumber, P.lcode "
           "ORDER BY P.code, P.lcode";
}

namespace {

// Folds the statement's rows, one per employee and item, into one row per employee.
class PivotFolder {
  public:
    explicit PivotFolder(const std::function<void(const db::Row&)>& each) : each_(each) {
        const auto& columns = monthlyPivotColumns();
        for (size_t i = 0; i < columns.size(); ++i) at_.emplace(columns[i].field, i);
        for (const char* field : {"code", "name", "idcard", "banknumber"})
            employeeAt_.push_back(at_.at(field));
        codeAt_ = at_.at("code");
        incomeAt_ = at_.at("totalincome");
        deductionAt_ = at_.at("totaloutcome");
        netAt_ = at_.at("totals");
    }

    void add(const db::Row& row) {
        if (!positions_) positions_ = Positions::of(row);
        const Positions& p = *positions_;
        if (values_.empty() || row.value(p.code) != values_[codeAt_]) {
            flush();
            values_.assign(monthlyPivotColumns().size(), db::Value{});
            const size_t from[] = {p.code, p.name, p.idcard, p.banknumber};
            for (size_t i = 0; i < employeeAt_.size(); ++i)
                values_[employeeAt_[i]] = row.value(from[i]);
        }
        const auto amount = row.moneyOrNull(p.money);
        const auto item = at_.find(std::string(db::trimmed(row.text(p.lcode))));
        if (item != at_.end() && std::isdigit(static_cast<unsigned char>(item->first[0])))
            values_[item->second] = row.value(p.money);
        if (amount) {
            const int64_t kind = row.integer(p.kind);
            if (kind == 1) add(income_, *amount);
            if (kind == 2) add(deduction_, *amount);
        }
    }

    void flush() {
        if (values_.empty()) return;
        values_[incomeAt_] = asValue(income_);
        values_[deductionAt_] = asValue(deduction_);
        const auto net = income_.value_or(db::Money{}).minus(deduction_.value_or(db::Money{}));
        if (!net) throw std::overflow_error("The month's net pay runs beyond the amount range");
        values_[netAt_] = db::Value{*net};
        each_(db::Row(columns(), std::move(values_)));
        values_.clear();
        income_.reset();
        deduction_.reset();
    }

  private:
    struct Positions {
        size_t code, name, idcard, banknumber, lcode, kind, money;
        static Positions of(const db::Row& row) {
            return {row.columnIndex("code"),   row.columnIndex("name"),
                    row.columnIndex("idcard"), row.columnIndex("banknumber"),
                    row.columnIndex("lcode"),  row.columnIndex("kind"),
                    row.columnIndex("money")};
        }
    };

    static void add(std::optional<db::Money>& total, db::Money amount) {
        const auto sum = total.value_or(db::Money{}).plus(amount);
        if (!sum) throw std::overflow_error("The month's total runs beyond the amount range");
        total = *sum;
    }

    static db::Value asValue(const std::optional<db::Money>& total) {
        return total ? db::Value{*total} : db::Value{};
    }

    static std::shared_ptr<const db::Columns> columns() {
        static const auto shared = [] {
            std::vector<std::string> names;
            for (const auto& column : monthlyPivotColumns()) names.push_back(column.field);
            return std::make_shared<const db::Columns>(std::move(names));
        }();
        return shared;
    }

    const std::function<void(const db::Row&)>& each_;
    std::unordered_map<std::string, size_t> at_;
    // The output's columns of the employee's fields (code, name, idcard, banknumber) and totals.
    std::vector<size_t> employeeAt_;
    size_t codeAt_ = 0, incomeAt_ = 0, deductionAt_ = 0, netAt_ = 0;
    std::optional<Positions> positions_;
    std::vector<db::Value> values_;
    std::optional<db::Money> income_, deduction_;
};

}  // namespace

void forEachPivotRow(db::Connection& connection, const std::string& group,
                     const app::MonthKey& montid, const std::function<void(const db::Row&)>& each,
                     const std::string& employees) {
    PivotFolder folder(each);
    connection.forEach(monthlyPivotStatement(employees),
                       {{"montid", montid.text()}, {"groupdata", group}},
                       [&](const db::Row& row) { folder.add(row); });
    folder.flush();
}

std::vector<std::vector<db::Value>> monthlyPivotValues(db::Connection& connection,
                                                       const std::string& group,
                                                       const app::MonthKey& montid,
                                                       const std::vector<std::string>& fields,
                                                       const std::string& employees) {
    std::vector<std::vector<db::Value>> rows;
    std::vector<size_t> positions;
    forEachPivotRow(
        connection, group, montid,
        [&](const db::Row& row) {
            if (positions.empty())
                for (const std::string& field : fields) positions.push_back(row.columnIndex(field));
            auto& values = rows.emplace_back();
            values.reserve(positions.size());
            for (size_t position : positions) values.push_back(row.value(position));
        },
        employees);
    return rows;
}

}  // namespace documents
