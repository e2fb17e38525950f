// The monthly and yearly export tabs: each list as the grid shows it, and its Export.xlsx of the
// rows in the browser's order. The group is always the session's.
#include "documents/export_routes.h"

#include "documents/monthly_pivot.h"
#include "documents/yearly_totals.h"
#include "web/row_json.h"
#include "workspace/grid_export.h"

namespace documents {
namespace {

using Kind = workspace::ExportColumn::Kind;

std::vector<std::string> pivotFields() {
    std::vector<std::string> fields;
    for (const PivotColumn& column : monthlyPivotColumns()) fields.push_back(column.field);
    return fields;
}

const std::vector<workspace::ExportColumn>& monthlyExportColumns() {
    static const std::vector<workspace::ExportColumn> columns = [] {
        std::vector<workspace::ExportColumn> all;
        for (const PivotColumn& column : monthlyPivotColumns())
            all.push_back({column.field, column.title, column.amount ? Kind::Amount : Kind::Text});
        return all;
    }();
    return columns;
}

const std::vector<workspace::ExportColumn>& yearlyExportColumns() {
    static const std::vector<workspace::ExportColumn> columns = [] {
        std::vector<workspace::ExportColumn> all;
        for (const std::string& field : yearlyTotalsFields())
            all.push_back({field, field, field == "totals" ? Kind::Amount : Kind::Text});
        return all;
    }();
    return columns;
}

// The year as the picker sends it: digits or a whole number, blank for none.
std::optional<std::string> yearOf(const web::Call& call) {
    const auto year = call.integer("year");
    if (!year) return std::nullopt;
    try {
        return yearPrefix(std::to_string(*year));
    } catch (const std::invalid_argument&) {
        throw web::InvalidField("year");
    }
}

// The query's rows, for a list or an export.
template <typename Each>
void forPivot(web::Call& call, Each&& each) {
    const auto month = call.monthKey("montid");
    if (!month) return;
    forEachPivotRow(call.session.database(), call.session.fields.GroupData, *month, each,
                    workspace::monthEmployees(call, *month));
}

template <typename Each>
void forYearly(web::Call& call, Each&& each) {
    const auto prefix = yearOf(call);
    const std::string lcode = call.text("lcode");
    if (!prefix || lcode.empty()) return;
    call.session.database().forEach(
        yearlyTotalsStatement(),
        {{"groupdata", call.session.fields.GroupData}, {"lcode", lcode}, {"prefix", *prefix + "%"}},
        each);
}

void listMonthly(web::Call& call) {
    const web::RowJson json(pivotFields());
    web::JsonRowSink rows(json);
    forPivot(call, [&](const db::Row& row) { rows.add(row); });
    web::answerRows(call.reply, json, rows.list());
}

void listYearly(web::Call& call) {
    const web::RowJson json(yearlyTotalsFields());
    web::JsonRowSink rows(json);
    forYearly(call, [&](const db::Row& row) { rows.add(row); });
    web::answerRows(call.reply, json, rows.list());
}

void exportMonthly(web::Call& call) {
    workspace::ExportRows rows(monthlyExportColumns());
    forPivot(call, [&](const db::Row& row) { rows.add(row); });
    workspace::answerExport(call, monthlyExportColumns(), rows.take());
}

void exportYearly(web::Call& call) {
    workspace::ExportRows rows(yearlyExportColumns());
    forYearly(call, [&](const db::Row& row) { rows.add(row); });
    workspace::answerExport(call, yearlyExportColumns(), rows.take());
}

}  // namespace

void addExportRoutes(web::WebServer& web) {
    using web::Access;
    web.get("/api/documents/monthly", Access::LoggedIn, listMonthly);
    web.download(web::Method::Post, "/api/documents/monthly/export", Access::LoggedIn,
                 exportMonthly);
    web.get("/api/documents/yearly", Access::LoggedIn, listYearly);
    web.download(web::Method::Post, "/api/documents/yearly/export", Access::LoggedIn, exportYearly);
}

}  // namespace documents
