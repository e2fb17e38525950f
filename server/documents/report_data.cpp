#include "documents/report_data.h"

#include <future>
#include <map>
#include <set>

#include "app/item_kind.h"
#include "documents/monthly_pivot.h"
#include "workspace/personnel_list.h"

namespace documents {
namespace {

// Every employees column but the picture, then the names the personnel list joins in.
const std::vector<std::string> kEmployeeFields = {
    "code",    "employid",  "name",     "salary", "positionid", "banknumber",  "idcard",
    "dept",    "groupdata", "status",   "types",  "icare",      "sortby",      "inserted",
    "updated", "insertBy",  "updateBy", "sent",   "password",   "LastConnect", "LastIp",
    "tname",   "DEPNAME",   "stname",   "pname"};

const std::vector<std::string> kPayslipPaymentFields = {
    "montid",   "code",    "lcode",    "lname",    "lsname", "money",  "id",      "banknumber",
    "inserted", "updated", "insertBy", "updateBy", "sent",   "Dlname", "Dlsname", "lookupLcode"};

// inserted, updated, insertBy, updateBy, sent, LastConnect and LastIp stay hidden here.
const std::vector<std::string> kSummaryFields = {
    "lcode",  "montid",     "money",      "tname",    "code",    "employid",  "name",
    "salary", "positionid", "banknumber", "idcard",   "dept",    "groupdata", "status",
    "types",  "icare",      "sortby",     "password", "DEPNAME", "lname",     "lsname"};

app::PaymentKind kindOf(bool income) {
    return income ? app::PaymentKind::Income : app::PaymentKind::Deduction;
}

std::vector<db::Row> rowsOf(db::Connection& connection, const std::string& sql,
                            const db::Params& params) {
    std::vector<db::Row> rows;
    connection.forEach(sql, params, [&](const db::Row& row) { rows.push_back(row); });
    return rows;
}

EmployeeRef refOf(const db::Row& row) {
    return row.textOrNull("code");
}

}  // namespace

std::string payslipPaymentsStatement(bool income, const std::string& employees) {
    // lookupLcode is the item's catalogue name, as the entry screen looks it up.
    return "SELECT P.montid, P.code, P.lcode, P.lname, P.lsname, P.money, P.id, P.banknumber, "
           "P.inserted, P.updated, P.insertBy, P.updateBy, P.sent, L.lname AS Dlname, "
           "L.lsname AS Dlsname, L.lname AS lookupLcode "
           "FROM payment P JOIN " +
           employees +
           " E ON P.code = E.code "
           "LEFT JOIN datalist L ON P.lcode = L.lcode "
           "WHERE E.groupdata = :groupdata AND P.montid = :montid AND " +
           app::kindCondition(kindOf(income), "P.lcode") + " ORDER BY P.code, P.lcode, P.id";
}

std::string summaryPaymentsStatement(bool income, const std::string& employees) {
    // The employee's password is not read at all: the data set offers it empty.
    return "SELECT P.lcode, P.montid, P.money, T.tname, E.code, E.employid, E.name, E.salary, "
           "E.positionid, E.banknumber, E.idcard, E.dept, E.groupdata, E.status, E.types, "
           "E.icare, E.sortby, D.DEPNAME, L.lname, L.lsname "
           "FROM payment P LEFT JOIN " +
           employees +
           " E ON P.code = E.code "
           "LEFT JOIN SRtype T ON E.types = T.tcode "
           "LEFT JOIN mdep D ON E.dept = D.DEPCODE "
           "INNER JOIN datalist L ON P.lcode = L.lcode "
           "WHERE " +
           app::kindCondition(kindOf(income), "P.lcode") +
           " AND E.groupdata = :groupdata AND P.montid = :montid ORDER BY E.code, P.lcode, P.id";
}

namespace {

// Where each field stands in a result's rows, found by name once; the password is never read
// (its field is offered empty).
class FieldColumns {
  public:
    explicit FieldColumns(const std::vector<std::string>& fields) : fields_(fields) {}

    std::vector<db::Value> valuesOf(const db::Row& row) {
        if (columns_.empty()) {
            for (const auto& field : fields_)
                columns_.push_back(field == "password" ? kNone : row.columnIndex(field));
        }
        std::vector<db::Value> values;
        values.reserve(columns_.size());
        for (const size_t column : columns_)
            values.push_back(column == kNone ? db::Value(std::string()) : row.value(column));
        return values;
    }

  private:
    static constexpr size_t kNone = static_cast<size_t>(-1);
    const std::vector<std::string>& fields_;
    std::vector<size_t> columns_;
};

// The statement's rows straight into a data set of `fields`.
DataSet readDataSet(db::Connection& connection, const std::string& sql, const db::Params& params,
                    const std::vector<std::string>& fields) {
    DataSet set;
    set.fields = fields;
    FieldColumns columns(fields);
    connection.forEach(sql, params,
                       [&](const db::Row& row) { set.rows.push_back(columns.valuesOf(row)); });
    return set;
}

}  // namespace

DataSet dataSetOf(const std::vector<std::string>& fields, const std::vector<db::Row>& rows) {
    DataSet set;
    set.fields = fields;
    set.rows.reserve(rows.size());
    FieldColumns columns(fields);
    for (const auto& row : rows) set.rows.push_back(columns.valuesOf(row));
    return set;
}

void readPayslipData(db::Connection& connection, const std::string& group,
                     const std::vector<EmployeeRef>& order, const EmployeeRef& code,
                     const std::optional<std::string>& montid, ReportData& data,
                     const std::string& employees) {
    // The group's employees as the personnel list reads them, then those listed, in order.
    db::Params params{{"groupdata", group}};
    if (montid) params.emplace_back("montid", *montid);
    const auto all = rowsOf(connection, workspace::employeeRecordStatement(employees), params);
    std::map<EmployeeRef, const db::Row*> byRef;
    for (const auto& row : all) byRef.emplace(refOf(row), &row);
    std::vector<db::Row> listed;
    std::set<EmployeeRef> isListed;
    for (const auto& ref : order) {
        auto it = byRef.find(ref);
        // Not of the group, or named twice.
        if (it == byRef.end() || !isListed.insert(ref).second) continue;
        listed.push_back(*it->second);
    }
    DataSet people = dataSetOf(kEmployeeFields, listed);
    for (size_t i = 0; i < listed.size(); ++i)
        if (refOf(listed[i]) == code) people.current = i;
    data.dataSets["frxDBDataset1"] = std::move(people);

    for (bool income : {true, false}) {
        std::vector<db::Row> payments;
        if (montid)
            for (auto& row : rowsOf(connection, payslipPaymentsStatement(income, employees),
                                    {{"groupdata", group}, {"montid", *montid}}))
                if (isListed.contains(refOf(row))) payments.push_back(std::move(row));
        DataSet details = dataSetOf(kPayslipPaymentFields, payments);
        details.master = "frxDBDataset1";
        details.linkField = "code";
        data.dataSets[income ? "frxDBDataset2" : "frxDBDataset3"] = std::move(details);
    }
}

void readSummaryData(db::Connection& connection, const std::string& group,
                     const std::string& montid, ReportData& data, db::Connection* beside,
                     const std::string& employees) {
    const db::Params params = {{"groupdata", group}, {"montid", montid}};
    DataSet pivot;
    pivot.fields = monthlyPivotReportFields();
    auto readPivot = [&](db::Connection& on) {
        pivot.rows =
            monthlyPivotValues(on, group, app::MonthKey::parse(montid), pivot.fields, employees);
    };
    // The pivot's reading is a third of the document's waiting for data.
    std::future<void> pivotRead;
    if (beside) pivotRead = std::async(std::launch::async, readPivot, std::ref(*beside));
    try {
        data.dataSets["frxDBDataset4"] = readDataSet(
            connection, summaryPaymentsStatement(true, employees), params, kSummaryFields);
        data.dataSets["frxDBDataset5"] = readDataSet(
            connection, summaryPaymentsStatement(false, employees), params, kSummaryFields);
    } catch (...) {
        if (pivotRead.valid()) pivotRead.wait();  // it reads into this frame
        throw;
    }
    if (pivotRead.valid())
        pivotRead.get();
    else
        readPivot(connection);
    data.dataSets["frxDBDataset6"] = std::move(pivot);
}

}  // namespace documents
