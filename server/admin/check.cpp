#include "admin/check.h"

#include <cstdio>
#include <ostream>
#include <set>

#include "admin/check_lists.h"
#include "admin/check_schema.h"
#include "admin/schema.h"
#include "admin/upgrade.h"
#include "db/text.h"

namespace admin {
namespace {

using Severity = Finding::Severity;

const char* engineName(db::Engine engine) {
    switch (engine) {
        case db::Engine::PostgreSQL:
            return "PostgreSQL";
        case db::Engine::SQLite:
            return "SQLite";
        case db::Engine::SqlServer:
            break;
    }
    return "SQL Server";
}

// "employees.taxid added" -> "employees.taxid", in lower case as the catalogue's names.
std::set<std::string> pendingNames(const std::vector<std::string>& steps) {
    std::set<std::string> names;
    for (const std::string& step : steps)
        names.insert(db::asciiLower(step.substr(0, step.find(' '))));
    return names;
}

// Tables with rows of which the planner has no statistics.
std::vector<Finding> statisticsFindings(db::Connection& connection, const Catalogue& catalogue,
                                        const ExpectedSchema& expected) {
    std::set<std::string> present;
    for (const FoundColumn& column : catalogue.columns) present.insert(column.table);
    std::vector<Finding> findings;
    for (const std::string& table : expected.tables) {
        if (!present.contains(table) || catalogue.withStatistics.contains(table)) continue;
        const auto rows =
            connection.query(connection.dialect().limit("SELECT 1 AS x FROM " + table, 1));
        if (rows.rows.empty()) continue;
        findings.push_back({Severity::Warning, table,
                            "the planner has no statistics of " + table +
                                ": its first lists may be slow (" +
                                connection.dialect().statisticsStatement(table) +
                                " gives them; salary-admin's loads do it)"});
    }
    return findings;
}

std::string timed(const ListRun& run) {
    char text[64];
    std::snprintf(text, sizeof text, "%8.1f ms %7zu %s  ", run.milliseconds, run.rows,
                  run.rows == 1 ? "row " : "rows");
    return text + run.list;
}

class Report {
  public:
    explicit Report(std::ostream& out) : out_(out) {}
    void section(const std::string& title) { out_ << "\n" << title << "\n"; }
    void add(const Finding& finding) {
        ++(finding.severity == Severity::Problem ? problems_ : warnings_);
        out_ << (finding.severity == Severity::Problem ? "  PROBLEM  " : "  warning  ");
        // An engine's text may run over lines: they stay under the finding's.
        for (char c : finding.text) out_ << c << (c == '\n' ? "           " : "");
        out_ << "\n";
    }
    void line(const std::string& text) { out_ << "  " << text << "\n"; }
    int end() {
        out_ << "\ncheck: " << problems_ << (problems_ == 1 ? " problem, " : " problems, ")
             << warnings_ << (warnings_ == 1 ? " warning" : " warnings")
             << (problems_ > 0 ? ": the ledger would fail on this database\n"
                               : ": the database fits this version\n");
        return problems_ > 0 ? 1 : 0;
    }

  private:
    std::ostream& out_;
    int problems_ = 0, warnings_ = 0;
};

}  // namespace

int checkDatabase(db::Connection& connection, const CheckOptions& options, std::ostream& out) {
    const db::Engine engine = connection.dialect().engine();
    Report report(out);
    out << "check: a " << engineName(engine) << " database, read only\n";

    const std::vector<std::string> pending = upgradeDatabase(connection, UpgradeRun::Report);
    const ExpectedSchema expected = expectedSchema(engine);
    const Catalogue catalogue = readCatalogue(connection);
    report.section("Tables and columns the ledger reads and writes:");
    const auto findings = compareSchema(expected, catalogue, engine, pendingNames(pending));
    for (const Finding& finding : findings) report.add(finding);
    if (findings.empty()) report.line("all there, of fitting types and widths");

    report.section("Steps of salary-admin upgrade still to run:");
    for (const std::string& step : pending)
        report.add({Severity::Problem, "",
                    step.substr(0, step.find(' ')) + " is missing: salary-admin upgrade adds it"});
    if (pending.empty()) report.line("none");

    report.section("The planner's statistics:");
    const auto statistics = statisticsFindings(connection, catalogue, expected);
    for (const Finding& finding : statistics) report.add(finding);
    if (statistics.empty()) report.line("every table with rows has them");

    const ListSample sample = chooseSample(connection, options.group, options.month);
    report.section("Every list, dry run for group \"" + sample.group + "\", month " + sample.month +
                   " (item " + sample.lcode + ", employee " + sample.code + "):");
    for (const ListRun& run : dryRunLists(connection, sample)) {
        if (!run.error.empty()) {
            report.add({Severity::Problem, "", run.list + " fails: " + run.error});
            continue;
        }
        report.line(timed(run));
    }
    return report.end();
}

}  // namespace admin
