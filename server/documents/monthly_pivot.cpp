#include "documents/monthly_pivot.h"

#include <map>

#include "app/item_kind.h"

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

std::string sumWhere(const std::string& condition) {
    return "SUM(CASE WHEN " + condition + " THEN P.money END)";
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

// The same text on every engine but for the quoting of the item columns, whose names are digits:
// brackets on SQL Server, which need not depend on the connection's QUOTED_IDENTIFIER, and
// standard double quotes elsewhere. The codes are our own constants.
std::string monthlyPivotStatement(const db::Dialect& dialect) {
    const bool brackets = dialect.engine() == db::Engine::SqlServer;
    std::string sql = "SELECT P.code AS code, E.name AS name";
    for (const std::string& code : pivotItemCodes())
        sql += ", " + sumWhere("P.lcode = '" + code + "'") + " AS " +
               (brackets ? "[" + code + "]" : "\"" + code + "\"");
    // The totals tell income from deductions as the payment screens do.
    const std::string income = sumWhere(app::kindCondition(app::PaymentKind::Income, "P.lcode"));
    const std::string deduction =
        sumWhere(app::kindCondition(app::PaymentKind::Deduction, "P.lcode"));
    // 0.0, not 0: an employee with neither kind still gets an amount, never a whole number.
    sql += ", " + income + " AS totalincome, " + deduction + " AS totaloutcome, COALESCE(" +
           income + ", 0.0) - COALESCE(" + deduction + ", 0.0) AS totals";
    sql +=
        ", E.idcard AS idcard, E.banknumber AS banknumber "
        "FROM payment P JOIN employees E ON P.code = E.code "
        "WHERE P.montid = :montid AND E.groupdata = :groupdata "
        "GROUP BY P.code, E.name, E.idcard, E.banknumber "
        "ORDER BY P.code";
    return sql;
}

db::ResultSet monthlyPivot(db::Connection& connection, const std::string& group,
                           const app::MonthKey& montid) {
    return connection.query(monthlyPivotStatement(connection.dialect()),
                            {{"montid", montid.text()}, {"groupdata", group}});
}

std::vector<std::vector<db::Value>> monthlyPivotValues(db::Connection& connection,
                                                       const std::string& group,
                                                       const app::MonthKey& montid,
                                                       const std::vector<std::string>& fields) {
    std::vector<std::vector<db::Value>> rows;
    std::vector<size_t> positions;
    connection.forEach(monthlyPivotStatement(connection.dialect()),
                       {{"montid", montid.text()}, {"groupdata", group}}, [&](const db::Row& row) {
                           if (positions.empty())
                               for (const std::string& field : fields)
                                   positions.push_back(row.columnIndex(field));
                           auto& values = rows.emplace_back();
                           values.reserve(positions.size());
                           for (size_t position : positions) values.push_back(row.value(position));
                       });
    return rows;
}

}  // namespace documents
