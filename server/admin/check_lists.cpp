#include "admin/check_lists.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>

#include "app/month_key.h"
#include "db/named_params.h"
#include "documents/monthly_pivot.h"
#include "documents/report_data.h"
#include "documents/withholding_list.h"
#include "documents/yearly_totals.h"
#include "history/history_list.h"
#include "ledger/catalogue_list.h"
#include "ledger/item_rows.h"
#include "ledger/person_rows.h"
#include "review/month_review.h"
#include "review/month_totals.h"
#include "workspace/personnel_list.h"

namespace admin {
namespace {

struct List {
    const char* name;
    std::string sql;
};

// Every list of the screens, documents and exports, with the statement the server runs for it.
std::vector<List> lists() {
    using app::PaymentKind;
    return {
        {"personnel list", workspace::employeeListStatement({})},
        {"personnel records of the documents", workspace::employeeRecordStatement()},
        {"item catalogue", ledger::catalogueStatement(ledger::ItemKind::All)},
        {"a person's income", ledger::personRowsStatement(PaymentKind::Income)},
        {"a person's deductions", ledger::personRowsStatement(PaymentKind::Deduction)},
        {"one item for all employees", ledger::itemRowsStatement()},
        {"monthly export", documents::monthlyPivotStatement()},
        {"payslips: income", documents::payslipPaymentsStatement(true)},
        {"payslips: deductions", documents::payslipPaymentsStatement(false)},
        {"group summary: income", documents::summaryPaymentsStatement(true)},
        {"group summary: deductions", documents::summaryPaymentsStatement(false)},
        {"yearly export of an item", documents::yearlyTotalsStatement()},
        {"withholding tax numbers", documents::taxNumbersStatement()},
        {"review against the month before", review::monthReviewStatement()},
        {"review: twelve months' totals", review::monthTotalsStatement()},
        {"change history of the month", history::monthStatement()},
    };
}

std::string firstText(db::Connection& connection, const std::string& sql,
                      const db::Params& params) {
    const db::ResultSet result = connection.query(connection.dialect().limit(sql, 1), params);
    if (result.rows.empty() || result.rows[0].isNull(0)) return {};
    return result.rows[0].text(0);
}

app::MonthKey monthOrThis(const std::string& month) {
    try {
        return app::MonthKey::parse(month);
    } catch (const std::invalid_argument&) {
        return app::MonthKey::fromDate(db::DateTime::now());
    }
}

// Each parameter a list statement names, from the sample.
db::Params paramsFor(const std::string& sql, const ListSample& sample) {
    const app::MonthKey month = monthOrThis(sample.month);
    const std::string year = month.text().substr(0, 4);
    db::Params known = history::monthParams(sample.group, month);  // groupdata, montid, from, to
    known.emplace_back("lcode", sample.lcode);
    known.emplace_back("code", sample.code);
    known.emplace_back("prior", review::shiftedMonth(month, -1));
    known.emplace_back("first", year + "01");
    known.emplace_back("last", month.text());
    known.emplace_back("prefix", year + "%");
    db::Params params;
    for (const std::string& name : db::toPositional(sql).names) {
        if (std::ranges::any_of(params, [&](const auto& p) { return p.first == name; })) continue;
        const auto found =
            std::ranges::find_if(known, [&](const auto& p) { return p.first == name; });
        if (found == known.end()) throw db::Error("it needs :" + name + ", which no sample gives");
        params.push_back(*found);
    }
    return params;
}

}  // namespace

ListSample chooseSample(db::Connection& connection, const std::optional<std::string>& group,
                        const std::optional<std::string>& month) {
    ListSample sample;
    sample.group = group ? *group
                         : firstText(connection,
                                     "SELECT groupdata FROM employees WHERE groupdata IS NOT NULL "
                                     "GROUP BY groupdata ORDER BY COUNT(*) DESC, groupdata",
                                     {});
    const db::Params inGroup{{"groupdata", sample.group}};
    const char* ofGroup =
        "FROM payment P JOIN employees E ON P.code = E.code "
        "WHERE E.groupdata = :groupdata";
    sample.month =
        month ? *month
              : firstText(connection, std::string("SELECT MAX(P.montid) AS m ") + ofGroup, inGroup);
    if (sample.month.empty()) sample.month = monthOrThis("").text();
    const db::Params inMonth{{"groupdata", sample.group}, {"montid", sample.month}};
    const std::string most = std::string(ofGroup) + " AND P.montid = :montid GROUP BY ";
    sample.lcode = firstText(
        connection, "SELECT P.lcode " + most + "P.lcode ORDER BY COUNT(*) DESC, P.lcode", inMonth);
    sample.code = firstText(
        connection, "SELECT P.code " + most + "P.code ORDER BY COUNT(*) DESC, P.code", inMonth);
    return sample;
}

std::vector<ListRun> dryRunLists(db::Connection& connection, const ListSample& sample) {
    std::vector<ListRun> runs;
    for (const List& list : lists()) {
        ListRun& run = runs.emplace_back();
        run.list = list.name;
        const auto started = std::chrono::steady_clock::now();
        try {
            connection.forEach(list.sql, paramsFor(list.sql, sample),
                               [&](const db::Row&) { ++run.rows; });
        } catch (const db::Error& error) {
            run.error = error.what();
        }
        run.milliseconds =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                .count();
    }
    return runs;
}

}  // namespace admin
