// salary_bench: each hot call through the running server's HTTP API next to the bare work it
// cannot avoid, timed in the same run. scripts/bench.sh starts the server and runs this.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "bench/api_client.h"
#include "bench/bare_pdf.h"
#include "bench/bare_work.h"
#include "bench/first_load.h"
#include "bench/memory.h"
#include "bench/memory_load.h"
#include "bench/postgres_bench.h"
#include "bench/session_cost.h"
#include "bench/timing.h"
#include "db/connection.h"
#include "documents/document_run.h"
#include "documents/monthly_pivot.h"
#include "documents/payment_documents.h"
#include "documents/report/layout.h"
#include "documents/report_data.h"
#include "documents/transfer_list.h"
#include "documents/withholding_list.h"
#include "history/history_list.h"
#include "ledger/item_rows.h"
#include "ledger/person_rows.h"
#include "review/month_review.h"
#include "review/month_totals.h"
#include "tax/certificate_numbers.h"
#include "tax/month_tax.h"
#include "tax/tax_tables.h"
#include "tax/yearly_attachment.h"
#include "tax/yearly_documents.h"
#include "workspace/personnel_filter.h"
#include "workspace/personnel_list.h"

namespace {

struct Options {
    std::string host = "127.0.0.1";
    int port = 0;
    std::string database;
    std::string user = "user1";
    std::string password = "user1";
    std::string group = "01";
    std::string nameFilter = "สม";
    std::string tempFolder = "/tmp";
    bench::Runs runs;
    int postgresPort = 0;      // the server on PostgreSQL, when the script started one
    int postgresOdbcPort = 0;  // a server on the same database through psqlODBC
    std::string serverTemp;    // the SQLite server's temp folder
    std::string postgres;      // libpq's connection string for its database
    pid_t serverPid = 0;       // for the server's memory, when given
    // One part alone (postgres, lists, payments, bulk, documents, summary, paying, review,
    // history, tax, taxmonth, memory,
    // sessions), e.g. under a profiler; empty for all.
    std::string only;

    bool wants(const char* part) const { return only.empty() || only == part; }
};

Options parse(int argc, char** argv) {
    std::map<std::string, std::string> values;
    for (int i = 1; i + 1 < argc; i += 2) values[argv[i]] = argv[i + 1];
    Options options;
    auto take = [&](const char* name, std::string& into) {
        if (values.count(name)) into = values[name];
    };
    take("--host", options.host);
    take("--db", options.database);
    take("--user", options.user);
    take("--password", options.password);
    take("--group", options.group);
    take("--filter", options.nameFilter);
    take("--temp", options.tempFolder);
    if (values.count("--port")) options.port = std::stoi(values["--port"]);
    if (values.count("--runs")) options.runs.timed = std::stoi(values["--runs"]);
    if (values.count("--warm-ups")) options.runs.warmUps = std::stoi(values["--warm-ups"]);
    if (values.count("--pg-port")) options.postgresPort = std::stoi(values["--pg-port"]);
    if (values.count("--pg-odbc-port"))
        options.postgresOdbcPort = std::stoi(values["--pg-odbc-port"]);
    take("--pg", options.postgres);
    take("--server-temp", options.serverTemp);
    take("--only", options.only);
    if (values.count("--server-pid")) options.serverPid = std::stoi(values["--server-pid"]);
    if (options.port == 0 || options.database.empty()) {
        std::cerr << "usage: salary_bench --port N --db FILE [--user U --password P --group G "
                     "--filter TEXT --temp DIR --runs N --warm-ups N --only PART]\n";
        std::exit(2);
    }
    return options;
}

// Pads to a column as a terminal shows it: one place per character, none for Thai vowel and
// tone marks that sit above or below their consonant.
std::string padded(const std::string& text, size_t width) {
    size_t shown = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;
        bool mark = false;
        if (c == 0xE0 && i + 2 < text.size()) {
            auto second = static_cast<unsigned char>(text[i + 1]);
            auto third = static_cast<unsigned char>(text[i + 2]);
            mark = (second == 0xB8 && (third == 0xB1 || (third >= 0xB4 && third <= 0xBA))) ||
                   (second == 0xB9 && third >= 0x87 && third <= 0x8E);
        }
        if (!mark) ++shown;
    }
    return text + std::string(shown < width ? width - shown : 1, ' ');
}

void report(const std::string& operation, double api, double bare) {
    std::printf("%s api %7.1f ms   bare %7.1f ms   ratio %5.2f\n", padded(operation, 46).c_str(),
                api, bare, api / bare);
    std::fflush(stdout);
}

std::string urlEncoded(const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// The cells of the personnel export, as the list gives them.
bench::Grid personnelGrid(const nlohmann::json& rows) {
    bench::Grid grid;
    grid.titles = {"ลำดับ", "รหัส", "ชื่อ-สกุล", "สถานะ", "ประเภท", " หน่วยงาน", "บัตรประชาชน", "ที่อยู่"};
    const char* fields[] = {"sortby", "code",    "name",   "stname",
                            "pname",  "DEPNAME", "idcard", "address"};
    for (const auto& row : rows) {
        auto& cells = grid.rows.emplace_back();
        for (const char* field : fields) {
            const auto& value = row[field];
            cells.push_back(value.is_string() ? std::optional(value.get<std::string>())
                                              : std::nullopt);
        }
    }
    return grid;
}

// The month key of today, as the server takes it: rows of this month may be saved.
std::string currentMonthKey() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char key[32];  // room for any int, as the compiler counts
    std::snprintf(key, sizeof key, "%04d%02d", local.tm_year + 1900, local.tm_mon + 1);
    return key;
}

std::string idList(const std::vector<int64_t>& ids) {
    std::string text;
    for (int64_t id : ids) text += (text.empty() ? "" : ", ") + std::to_string(id);
    return text;
}

// The group's latest month with payment rows: every figure of a month times that one.
app::MonthKey latestMonth(const Options& options, bench::BareDatabase& bare) {
    const auto latest = bare.firstRow(
        "SELECT MAX(P.montid) FROM payment P JOIN employees E ON P.code = E.code "
        "WHERE E.groupdata = :groupdata",
        options.group);
    if (!latest || latest->at(0).empty()) throw std::runtime_error("no payment rows to time");
    return app::MonthKey::parse(latest->at(0));
}

// A document run through the API, its PDF read back; gives the PDF's size in bytes.
size_t runDocument(bench::ApiClient& api, const std::string& path, const nlohmann::json& body) {
    const auto answer = nlohmann::json::parse(api.post(path, body));
    if (!answer.contains("url")) throw std::runtime_error(path + " refused: " + answer.dump());
    return api.get(answer["url"].get<std::string>()).size();
}

// The payment screens of the group's latest month: the employee with the most rows in it and
// the item with the most rows of the group in it.
void paymentFigures(const Options& options, bench::ApiClient& api, bench::ApiClient& unrecorded,
                    bench::BareDatabase& bare) {
    const std::string month = latestMonth(options, bare).text();
    const db::Params inMonth{{"montid", month}};
    const auto person = bare.firstRow(
        "SELECT P.code FROM payment P JOIN employees E ON P.code = E.code "
        "WHERE E.groupdata = :groupdata AND P.montid = :montid "
        "GROUP BY P.code ORDER BY COUNT(*) DESC, P.code LIMIT 1",
        options.group, inMonth);
    const auto item = bare.firstRow(
        "SELECT P.lcode FROM payment P JOIN employees E ON P.code = E.code "
        "WHERE E.groupdata = :groupdata AND P.montid = :montid "
        "GROUP BY P.lcode ORDER BY COUNT(*) DESC, P.lcode LIMIT 1",
        options.group, inMonth);
    const std::string code = person->at(0);
    const std::string lcode = item->at(0);

    for (bool income : {true, false}) {
        const std::string path = std::string("/api/ledger/person?kind=") +
                                 (income ? "income" : "deduction") + "&code=" + code +
                                 "&montid=" + month;
        const size_t count = api.rows(path).size();
        // The server's own statements, run bare.
        const std::string sql = ledger::personRowsStatement(
            income ? ledger::PaymentKind::Income : ledger::PaymentKind::Deduction);
        const db::Params params{{"code", code}, {"montid", month}};
        const auto [listApi, listBare] = bench::pairedMedianMs(
            options.runs, [&] { api.get(path); }, [&] { bare.stepAll(sql, {}, params); });
        report(std::string(income ? "income" : "deductions") + " of " + code + ", " + month + " (" +
                   std::to_string(count) + " rows)",
               listApi, listBare);
    }

    const std::string path = "/api/ledger/item?lcode=" + lcode + "&montid=" + month;
    const size_t count = api.rows(path).size();
    const db::Params params{{"montid", month}, {"lcode", lcode}};
    const std::string itemSql = ledger::itemRowsStatement();
    const auto [itemApi, itemBare] = bench::pairedMedianMs(
        options.runs, [&] { api.get(path); },
        [&] { bare.stepAll(itemSql, options.group, params); });
    report("item " + lcode + " of group " + options.group + ", " + month + " (" +
               std::to_string(count) + " rows)",
           itemApi, itemBare);

    // One new income row of this month, saved with the rules checked, against the bare insert
    // in a commit of its own (both wait for the one flush of the log); every row written here
    // is taken out again.
    const std::string open = currentMonthKey();
    const auto incomeItem = bare.firstRow(
        "SELECT lcode FROM datalist WHERE " +
        ledger::kindCondition(ledger::PaymentKind::Income, "lcode") + " ORDER BY lcode");
    const nlohmann::json body{
        {"kind", "income"},
        {"id", nullptr},
        {"values",
         {{"montid", open}, {"code", code}, {"lcode", incomeItem->at(0)}, {"money", "1,234.50"}}}};
    bench::BareDatabase writer(options.database, true);
    const std::string lastRecord =
        writer.firstRow("SELECT COALESCE(MAX(id), 0) FROM changelog")->at(0);
    std::vector<int64_t> written;
    auto save = [&](bench::ApiClient& visit) {
        auto answer = nlohmann::json::parse(visit.post("/api/ledger/person/save", body));
        if (answer.contains("failed")) throw std::runtime_error("save refused: " + answer.dump());
        written.push_back(answer["row"]["id"].get<int64_t>());
    };
    const auto [saveApi, saveUnrecorded] = bench::pairedMedianMs(
        options.runs, [&] { save(api); }, [&] { save(unrecorded); }, [] {});
    double saveBare = bench::medianMs(options.runs, [&] {
        written.push_back(writer.insertPayment(open, code, incomeItem->at(0), 1234.5));
    });
    writer.execute("DELETE FROM payment WHERE id IN (" + idList(written) + ")");
    writer.execute("DELETE FROM changelog WHERE id > " + lastRecord);
    report("save one income row (rules) vs INSERT", saveApi, saveBare);
    report("save one income row with its history record vs without", saveApi, saveUnrecorded);
}

// The data-management dialog on the group's latest month: its copy to an empty month, and the
// delete of that copy, each against the bare statement in a transaction of its own. Every run
// is undone, so the database is as it was.
void bulkFigures(const Options& options, bench::ApiClient& api, bench::ApiClient& unrecorded,
                 bench::BareDatabase& bare) {
    const std::string month = latestMonth(options, bare).text();
    const std::string target = "209912";  // a month no run of the program has reached
    const db::Params months{
        {"source", month}, {"target", target}, {"today", std::string("2025-07-15")}};
    const std::string bareCopy =
        "INSERT INTO payment (montid, code, lcode, lname, lsname, money, banknumber, inserted, "
        "updated, insertBy, updateBy) "
        "SELECT :target, P.code, P.lcode, substr(D.lname, 1, 15), substr(D.lsname, 1, 8), "
        "P.money, P.banknumber, :today, :today, :groupdata, :groupdata FROM payment P "
        "JOIN employees E ON P.code = E.code JOIN datalist D ON P.lcode = D.lcode "
        "WHERE P.montid = :source AND E.groupdata = :groupdata ORDER BY P.id";
    const std::string bareDelete =
        "DELETE FROM payment WHERE montid = :target AND code IN "
        "(SELECT code FROM employees WHERE groupdata = :groupdata)";
    bench::BareDatabase writer(options.database, true);
    const std::string lastRecord =
        writer.firstRow("SELECT COALESCE(MAX(id), 0) FROM changelog")->at(0);
    auto copyBare = [&] {
        writer.execute("BEGIN IMMEDIATE");
        writer.stepAll(bareCopy, options.group, months);
        writer.execute("COMMIT");
    };
    auto clear = [&] { writer.execute("DELETE FROM payment WHERE montid = '" + target + "'"); };
    clear();

    const nlohmann::json copy{{"from", month}, {"to", target}};
    const auto copied = nlohmann::json::parse(api.post("/api/bulk/month/copy", copy))["copied"];
    clear();
    const auto [copyApi, copyUnrecorded] = bench::pairedMedianMs(
        options.runs, [&] { api.post("/api/bulk/month/copy", copy); },
        [&] { unrecorded.post("/api/bulk/month/copy", copy); }, clear);
    double copyBareMs = bench::medianMs(
        options.runs, copyBare, [] {}, clear);
    report("copy month " + month + " of group " + options.group + " (" + copied.dump() + " rows)",
           copyApi, copyBareMs);
    report("copy month with its history record vs without", copyApi, copyUnrecorded);

    const nlohmann::json remove{{"montid", target}};
    double deleteApi = bench::medianMs(
        options.runs, [&] { api.post("/api/bulk/month/delete", remove); }, copyBare, clear);
    double deleteBare = bench::medianMs(
        options.runs, [&] { writer.stepAll(bareDelete, options.group, months); }, copyBare, clear);
    report("delete the copied month", deleteApi, deleteBare);
    // The same delete by a visit whose database keeps no history: no record, no kept rows.
    double deleteUnrecorded = bench::medianMs(
        options.runs, [&] { unrecorded.post("/api/bulk/month/delete", remove); }, copyBare, clear);
    report("delete the copied month with its record and kept rows vs without", deleteApi,
           deleteUnrecorded);
    writer.execute("DELETE FROM changelog WHERE id > " + lastRecord);
}

// The monthly export tab on the group's latest month: the pivot's list against its bare
// statement, and the list's export against that statement and the bare workbook of its cells.
void documentFigures(const Options& options, bench::ApiClient& api, bench::BareDatabase& bare) {
    const std::string month = latestMonth(options, bare).text();
    const std::string path = "/api/documents/monthly?montid=" + month;
    const nlohmann::json rows = api.rows(path);
    const std::string sql = documents::monthlyPivotStatement();
    const db::Params params{{"montid", month}};
    const std::string counted = " (" + std::to_string(rows.size()) + " rows)";
    const auto [listApi, listBare] = bench::pairedMedianMs(
        options.runs, [&] { api.get(path); }, [&] { bare.stepAll(sql, options.group, params); });
    report("monthly pivot of group " + options.group + ", " + month + counted, listApi, listBare);

    bench::Grid grid;
    nlohmann::json order = nlohmann::json::array();
    for (const auto& column : documents::monthlyPivotColumns()) {
        grid.titles.push_back(column.title);
        grid.numbers.push_back(column.amount);
    }
    for (const auto& row : rows) {
        order.push_back(row["code"]);
        auto& cells = grid.rows.emplace_back();
        for (const auto& column : documents::monthlyPivotColumns()) {
            const auto& value = row[column.field];
            cells.push_back(value.is_string() ? std::optional(value.get<std::string>())
                                              : std::nullopt);
        }
    }
    const nlohmann::json body{{"montid", month}, {"order", order}};
    const auto [exportApi, exportBare] = bench::pairedMedianMs(
        options.runs, [&] { api.post("/api/documents/monthly/export", body); },
        [&] {
            bare.stepAll(sql, options.group, params);
            bench::writeWorkbook(grid, options.tempFolder);
        });
    report("monthly pivot export" + counted, exportApi, exportBare);
}

// The group summary of the group's latest month: the run through the API and the PDF read back,
// against the bare cairo and pango drawing of the same laid-out pages. The template is the
// program folder's, beside the database.
void summaryFigures(const Options& options, bench::ApiClient& api, bench::BareDatabase& bare) {
    const std::string month = latestMonth(options, bare).text();
    const nlohmann::json body{{"picker", month}};
    auto summary = [&] { return runDocument(api, "/api/documents/summary", body); };
    const size_t bytes = summary();

    db::ConnectionSettings settings;
    settings.engine = db::Engine::SQLite;
    settings.database = options.database;
    auto connection = db::connect(settings);
    documents::ReportData data;
    documents::readSummaryData(*connection, options.group, month, data);
    data.variable = documents::documentVariables(month, options.user);
    data.runTime = db::DateTime::now();
    const auto reportTemplate =
        documents::Template::read(std::filesystem::path(options.database).parent_path() / "report" /
                                  ("rpttotalsalary" + options.group + ".fr3"));
    const auto pages = documents::report::layOut(reportTemplate, data);
    const auto file = std::filesystem::path(options.tempFolder) / "summary-bare.pdf";

    // The engine's own share beside the drawing: reading the data sets and laying them out.
    double readAndLayOut = bench::medianMs(options.runs, [&] {
        documents::ReportData fresh;
        documents::readSummaryData(*connection, options.group, month, fresh);
        fresh.variable = data.variable;
        documents::report::layOut(reportTemplate, fresh);
    });
    const auto [summaryApi, summaryBare] =
        bench::pairedMedianMs(options.runs, summary, [&] { bench::drawBarePdf(pages, file); });
    if (options.serverPid) {
        // One call's own peak: the most the server held during it, above what it held before.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const double before = bench::memoryOf(options.serverPid).residentMb;
        bench::resetPeak(options.serverPid);
        summary();
        std::printf("  peak memory of one summary call: %.0f MB above the %.0f MB held before\n",
                    bench::memoryOf(options.serverPid).peakMb - before, before);
    }
    report("summary PDF of group " + options.group + ", " + month + " (" +
               std::to_string(pages.size()) + " pages, " + std::to_string(bytes / 1024) + " KiB)",
           summaryApi, summaryBare);
    std::printf("  of which the data sets read and laid out: %.1f ms\n", readAndLayOut);
}

// The transfer and withholding tabs on the group's latest month: each list against the bare
// statements it runs, and each PDF (read back) against the bare drawing of its laid-out pages.
void payingFigures(const Options& options, bench::ApiClient& api, bench::BareDatabase& bare) {
    const app::MonthKey month = latestMonth(options, bare);
    const db::Params params{{"montid", month.text()}};
    const std::string pivot = documents::monthlyPivotStatement();
    const std::string numbers = documents::taxNumbersStatement();

    const std::string transferPath = "/api/documents/transfer?montid=" + month.text();
    const nlohmann::json transferRows = api.rows(transferPath);
    const auto [listApi, listBare] = bench::pairedMedianMs(
        options.runs, [&] { api.get(transferPath); },
        [&] { bare.stepAll(pivot, options.group, params); });
    report("transfer list of group " + options.group + ", " + month.text() + " (" +
               std::to_string(transferRows.size()) + " rows)",
           listApi, listBare);

    const std::string withholdingPath = "/api/documents/withholding?montid=" + month.text();
    const size_t taxed = api.rows(withholdingPath).size();
    const auto [attachmentApi, attachmentBare] = bench::pairedMedianMs(
        options.runs, [&] { api.get(withholdingPath); },
        [&] {
            bare.stepAll(pivot, options.group, params);
            bare.stepAll(numbers, options.group);
        });
    report("withholding attachment of group " + options.group + " (" + std::to_string(taxed) +
               " rows)",
           attachmentApi, attachmentBare);

    // The PDFs, with every row that has a problem left out of the transfer list.
    nlohmann::json leftOut = nlohmann::json::array();
    for (const auto& row : transferRows)
        if (!row["payable"].get<bool>() && !row["problem"].get<std::string>().empty())
            leftOut.push_back(row["code"]);
    db::ConnectionSettings settings;
    settings.engine = db::Engine::SQLite;
    settings.database = options.database;
    auto connection = db::connect(settings);
    const auto folder = std::filesystem::path(options.database).parent_path() / "report";
    const auto heading = documents::DocumentHeading{
        {"องค์การบริหารส่วนจังหวัดมาริสโก", "0994000123451", "00000"}, "กลุ่ม " + options.group, 0};
    auto pdfLine = [&](const std::string& name, const std::string& path, const nlohmann::json& body,
                       const std::string& templateName, documents::ReportData& data) {
        data.variable = documents::paymentVariables(month, options.user, heading);
        data.runTime = db::DateTime::now();
        const auto pages =
            documents::report::layOut(documents::Template::read(folder / templateName), data);
        const auto file = std::filesystem::path(options.tempFolder) / "paying-bare.pdf";
        const size_t bytes = runDocument(api, path, body);
        const auto [pdfApi, pdfBare] = bench::pairedMedianMs(
            options.runs, [&] { runDocument(api, path, body); },
            [&] { bench::drawBarePdf(pages, file); });
        report(name + " PDF (" + std::to_string(pages.size()) + " pages, " +
                   std::to_string(bytes / 1024) + " KiB)",
               pdfApi, pdfBare);
    };
    const auto rows = documents::transferRows(*connection, options.group, month);
    std::set<std::string> out;
    for (const auto& code : leftOut) out.insert(code.get<std::string>());
    const auto filed = documents::payableRows(rows, out);
    documents::ReportData transfer;
    transfer.dataSets["Transfer"] = documents::transferDataSet(filed);
    pdfLine("transfer list", "/api/documents/transfer/pdf",
            {{"montid", month.text()}, {"leftOut", leftOut}}, "TransferList.fr3", transfer);
    documents::ReportData attachment;
    attachment.dataSets["Attachment"] =
        documents::withholdingDataSet(documents::withholdingRows(*connection, options.group, month),
                                      {month.year(), month.month(), 28, 0, 0, 0});
    pdfLine("withholding attachment", "/api/documents/withholding/pdf", {{"montid", month.text()}},
            "Pnd1Attachment.fr3", attachment);
}

// The tax year's tab on the group's last whole year: the attachment's list against the bare
// statements it runs, its PDF against the bare drawing of its pages, and every employee's
// certificates in one PDF (numbers given on the first run, kept after), with the server's
// memory above what it held before.
void taxFigures(const Options& options, bench::ApiClient& api, bench::BareDatabase& bare) {
    const app::MonthKey latest = latestMonth(options, bare);
    const int year = latest.month() == 12 ? latest.year() : latest.year() - 1;
    const std::string shownYear = std::to_string(year + 543);
    const auto months = tax::MonthRange::wholeYear(year);
    const db::Params range{{"first", months.first}, {"last", months.last}};
    const db::Params taxYear{{"taxyear", std::to_string(year)}};
    const std::string path = "/api/tax/year?year=" + shownYear;
    const size_t lines = api.rows(path).size();
    const auto [listApi, listBare] = bench::pairedMedianMs(
        options.runs, [&] { api.get(path); },
        [&] {
            bare.stepAll(tax::figuresStatement(), options.group, range);
            bare.stepAll(tax::particularsStatement(), options.group);
            bare.stepAll("SELECT lcode, taxmark FROM datalist WHERE lcode IS NOT NULL", "");
            bare.stepAll("SELECT code, certno FROM taxcert WHERE taxyear = :taxyear", "", taxYear);
        });
    report("ภ.ง.ด.1ก list of group " + options.group + ", " + std::to_string(year) + " (" +
               std::to_string(lines) + " rows)",
           listApi, listBare);

    db::ConnectionSettings settings;
    settings.engine = db::Engine::SQLite;
    settings.database = options.database;
    auto connection = db::connect(settings);
    const auto rows = tax::yearlyAttachment(*connection, options.group, year);
    documents::ReportData data;
    data.dataSets["YearlyAttachment"] = tax::attachmentDataSet(rows);
    const auto heading =
        documents::DocumentHeading{{"องค์การบริหารส่วนจังหวัดมาริสโก", "0994000123451", "00000", ""},
                                   "กลุ่ม " + options.group,
                                   rows.size()};
    data.variable = tax::yearlyVariables(
        year, rows,
        documents::paymentVariables(app::MonthKey::parse(std::to_string(year) + "12"), options.user,
                                    heading));
    data.runTime = db::DateTime::now();
    const auto folder = std::filesystem::path(options.database).parent_path() / "report";
    const auto pages =
        documents::report::layOut(documents::Template::read(folder / "Pnd1kAttachment.fr3"), data);
    const auto file = std::filesystem::path(options.tempFolder) / "tax-year-bare.pdf";
    const nlohmann::json body{{"year", shownYear}};
    const size_t bytes = runDocument(api, "/api/tax/year/pdf", body);
    const auto [pdfApi, pdfBare] = bench::pairedMedianMs(
        options.runs, [&] { runDocument(api, "/api/tax/year/pdf", body); },
        [&] { bench::drawBarePdf(pages, file); });
    report("ภ.ง.ด.1ก PDF (" + std::to_string(pages.size()) + " pages, " +
               std::to_string(bytes / 1024) + " KiB)",
           pdfApi, pdfBare);

    // The certificates: the first run gives the numbers, the timed ones find them given.
    const nlohmann::json all{{"year", shownYear}, {"codes", nullptr}};
    const size_t certificateBytes = runDocument(api, "/api/tax/year/certificates", all);
    if (options.serverPid) std::this_thread::sleep_for(std::chrono::seconds(1));
    const double before = options.serverPid ? bench::memoryOf(options.serverPid).residentMb : 0;
    if (options.serverPid) bench::resetPeak(options.serverPid);
    const bench::Runs few{1, 3};
    const double certificates = bench::medianMs(
        few, [&] { runDocument(api, "/api/tax/year/certificates", all); }, [] {}, [] {});
    std::printf(
        "50 ทวิ certificates of group %s, %d: %zu in one PDF (%zu pages, %zu KiB): %.0f ms\n",
        options.group.c_str(), year, lines, 2 * lines, certificateBytes / 1024, certificates);
    if (options.serverPid)
        std::printf("  peak memory of the certificates: %.0f MB above the %.0f MB held before\n",
                    bench::memoryOf(options.serverPid).peakMb - before, before);
}

// The statements the month's withholding of a month reads, run bare.
void bareMonthTaxReads(const Options& options, bench::BareDatabase& bare,
                       const app::MonthKey& month) {
    const std::string year = std::to_string(month.year());
    const db::Params taxYear{{"taxyear", year}};
    bare.stepAll(tax::bandsStatement(), "", taxYear);
    bare.stepAll(tax::parametersStatement(), "", taxYear);
    bare.stepAll("SELECT lcode, taxmark FROM datalist WHERE lcode IS NOT NULL", "");
    bare.stepAll(tax::figuresStatement(), options.group,
                 {{"first", month.text()}, {"last", month.text()}});
    if (month.month() > 1) {
        char last[16];
        std::snprintf(last, sizeof last, "%04d%02d", month.year(), month.month() - 1);
        bare.stepAll(tax::figuresStatement(), options.group,
                     {{"first", year + "01"}, {"last", std::string(last)}});
    }
    bare.stepAll(tax::taxEntriesStatement(false), options.group, {{"montid", month.text()}});
    bare.stepAll(tax::profilesStatement(), options.group, taxYear);
    bare.stepAll(tax::particularsStatement(), options.group);
}

// The month's withholding: the list of a December with eleven months before it against the bare
// statements it reads, and the apply of every line of the group's latest month (the one open for
// writes) against the same reads and the bare writes with their record, the rows put back after
// each run.
void monthTaxFigures(const Options& options, bench::ApiClient& api, bench::BareDatabase& bare) {
    const app::MonthKey latest = latestMonth(options, bare);
    const app::MonthKey december = app::MonthKey::parse(
        std::to_string(latest.month() == 12 ? latest.year() : latest.year() - 1) + "12");
    const std::string path = "/api/tax/month?montid=" + december.text();
    const size_t lines = api.rows(path).size();
    const auto [listApi, listBare] = bench::pairedMedianMs(
        options.runs, [&] { api.get(path); }, [&] { bareMonthTaxReads(options, bare, december); });
    report("month's tax list of group " + options.group + ", " + december.text() + " (" +
               std::to_string(lines) + " rows)",
           listApi, listBare);

    // The latest month's tax rows as they stand, to put back after each run.
    const std::string month = latest.text();
    const auto lastRecord = bare.firstRow("SELECT COALESCE(MAX(id), 0) FROM changelog");
    const auto lastPayment = bare.firstRow("SELECT COALESCE(MAX(id), 0) FROM payment");
    std::vector<db::Params> original;
    {
        db::ConnectionSettings settings;
        settings.engine = db::Engine::SQLite;
        settings.database = options.database;
        auto connection = db::connect(settings);
        connection->forEach(tax::taxEntriesStatement(false),
                            {{"montid", month}, {"groupdata", options.group}},
                            [&](const db::Row& row) {
                                original.push_back({{"id", std::to_string(row.integer("id"))},
                                                    {"money", row.money("money").toDecimal()}});
                            });
    }
    nlohmann::json body;
    std::vector<db::Params> updates, inserts;
    std::string record;
    auto readLines = [&] {
        const nlohmann::json rows = api.rows("/api/tax/month?montid=" + month);
        body = {{"montid", month},
                {"rows", nlohmann::json::array()},
                {"refunds", nlohmann::json::array()}};
        updates.clear();
        inserts.clear();
        record = R"({"count":)" + std::to_string(rows.size()) + R"(,"rows":[)";
        for (const auto& row : rows) {
            const std::string code = row["code"].get<std::string>();
            const std::string stamp = row["stamp"].get<std::string>();
            body["rows"].push_back({{"code", code}, {"stamp", stamp}});
            if (row["difference"] == "0" || stamp.find(';') != std::string::npos) continue;
            const std::string computed = row["computed"].get<std::string>();
            if (stamp.empty()) {
                inserts.push_back({{"montid", month}, {"code", code}, {"money", computed}});
            } else {
                const size_t dot = stamp.find('.');
                updates.push_back({{"id", stamp.substr(0, dot)},
                                   {"rowver", stamp.substr(dot + 1)},
                                   {"money", computed}});
            }
            record += R"({"code":")" + code + R"(","id":)" + stamp.substr(0, stamp.find('.')) +
                      R"(,"before":")" + row["entered"].get<std::string>() + R"(","after":")" +
                      computed + R"("},)";
        }
        record.back() = ']';
        record += '}';
    };
    bench::BareDatabase writer(options.database, true);
    // Before each run the month's tax rows stand one baht off what the method gives, so that
    // every line is written; after the last, as they stood.
    auto putBack = [&] {
        writer.executeEach("UPDATE payment SET money = CAST(:money AS REAL) WHERE id = :id",
                           original);
        writer.execute("DELETE FROM payment WHERE id > " + lastPayment->at(0));
        writer.execute("DELETE FROM changelog WHERE id > " + lastRecord->at(0));
    };
    auto prepare = [&] {
        putBack();
        writer.executeEach("UPDATE payment SET money = money + 1 WHERE id = :id", original);
        // Each timed run starts from an empty log: the checkpoint of what went before falls on
        // neither side.
        writer.execute("PRAGMA wal_checkpoint(TRUNCATE)");
        readLines();
    };
    prepare();
    const size_t written = updates.size() + inserts.size();
    const auto [applyApi, applyBare] = bench::pairedMedianMs(
        options.runs, [&] { api.post("/api/tax/month/apply", body); },
        [&] {
            bareMonthTaxReads(options, bare, latest);
            writer.execute("BEGIN IMMEDIATE");
            writer.executeEach(
                "UPDATE payment SET money = CAST(:money AS REAL), rowver = rowver + 1 "
                "WHERE id = :id AND rowver = :rowver",
                updates);
            writer.executeEach(
                "INSERT INTO payment (montid, code, lcode, money) VALUES (:montid, :code, '206', "
                "CAST(:money AS REAL))",
                inserts);
            writer.executeEach(
                "INSERT INTO changelog (changed, usercode, username, clientip, groupdata, action, "
                "montid, newvalues) VALUES ('2026-12-10 09:00:00', '10001', 'bench', "
                "'127.0.0.1', :groupdata, 'tax.apply', :montid, :record)",
                {{{"groupdata", options.group}, {"montid", month}, {"record", record}}});
            writer.execute("COMMIT");
        },
        prepare);
    putBack();
    report("month's tax applied to all of group " + options.group + ", " + month + " (" +
               std::to_string(written) + " rows written)",
           applyApi, applyBare);
    // The same call against the writes and their record alone: the reads it cannot do without
    // (the ledger's figures, computed again on the server) set apart.
    const double reads =
        bench::medianMs(options.runs, [&] { bareMonthTaxReads(options, bare, latest); });
    std::printf(
        "  of which the reads the method needs: %.1f ms; against the writes and their "
        "record alone: ratio %.2f\n",
        reads, applyApi / std::max(applyBare - reads, 0.1));
}

// The personnel screen: the whole list, a name filter and the export.
void listFigures(const Options& options, bench::ApiClient& api, bench::BareDatabase& bare) {
    // 1. The whole list.
    nlohmann::json rows = api.rows("/api/personnel");
    // The server's own statement, run bare.
    std::string all = workspace::employeeListStatement({});
    const auto [listApi, listBare] = bench::pairedMedianMs(
        options.runs, [&] { api.get("/api/personnel"); },
        [&] { bare.stepAll(all, options.group); });
    report("personnel list (group " + options.group + ", " + std::to_string(rows.size()) + " rows)",
           listApi, listBare);

    // 2. Filtered by name.
    std::string query =
        "/api/personnel?filterField=name&filterValue=" + urlEncoded(options.nameFilter);
    size_t found = api.rows(query).size();
    auto filter = workspace::personnelFilter("name", options.nameFilter);
    std::string filtered = workspace::employeeListStatement(filter);
    const auto [filterApi, filterBare] = bench::pairedMedianMs(
        options.runs, [&] { api.get(query); },
        [&] { bare.stepAll(filtered, options.group, filter.params); });
    report("personnel list, name has \"" + options.nameFilter + "\" (" + std::to_string(found) +
               " rows)",
           filterApi, filterBare);

    // 3. The export of every row, in the list's order.
    nlohmann::json order = nlohmann::json::array();
    for (const auto& row : rows) order.push_back(row["code"]);
    nlohmann::json body{{"order", order}};
    bench::Grid grid = personnelGrid(rows);
    const auto [exportApi, exportBare] = bench::pairedMedianMs(
        options.runs, [&] { api.post("/api/personnel/export", body); },
        [&] { bench::writeWorkbook(grid, options.tempFolder); });
    report("personnel export (" + std::to_string(rows.size()) + " rows)", exportApi, exportBare);
}

// The review tab on the group's latest month: its list against the bare statement of both
// months, and the chart's twelve months against theirs.
void reviewFigures(const Options& options, bench::ApiClient& api, bench::BareDatabase& bare) {
    const app::MonthKey month = latestMonth(options, bare);
    const std::string path = "/api/review/month?montid=" + month.text();
    const size_t count = api.rows(path).size();
    const db::Params params{{"montid", month.text()}, {"prior", review::shiftedMonth(month, -1)}};
    const std::string sql = review::monthReviewStatement();
    const auto [listApi, listBare] = bench::pairedMedianMs(
        options.runs, [&] { api.get(path); }, [&] { bare.stepAll(sql, options.group, params); });
    report("review of group " + options.group + ", " + month.text() + " (" + std::to_string(count) +
               " rows)",
           listApi, listBare);

    const std::string totalsPath = "/api/review/totals?lcode=101&montid=" + month.text();
    const db::Params totalsParams{{"first", review::shiftedMonth(month, -11)},
                                  {"last", month.text()},
                                  {"lcode", std::string("101")}};
    const std::string totalsSql = review::monthTotalsStatement();
    const auto [totalsApi, totalsBare] = bench::pairedMedianMs(
        options.runs, [&] { api.get(totalsPath); },
        [&] { bare.stepAll(totalsSql, options.group, totalsParams); });
    report("review chart, twelve months of group " + options.group, totalsApi, totalsBare);
}

// The history tab on the group's latest month, among the records of other months: the month's
// list against its bare statement. The records are written for the run and taken out again.
void historyFigures(const Options& options, bench::ApiClient& api, bench::BareDatabase& bare) {
    const app::MonthKey month = latestMonth(options, bare);
    const auto last = bare.firstRow("SELECT COALESCE(MAX(id), 0) FROM changelog");
    const std::string first = last->at(0);
    char changed[32];
    std::snprintf(changed, sizeof changed, "%04d-%02d-15 09:30:00", month.year(), month.month());
    // 3,000 payment edits and 500 employee edits in the month, 20,000 edits of other months.
    auto fill = [&](int count, const std::string& action, const std::string& montid,
                    const std::string& before, const std::string& after) {
        bench::BareDatabase writer(options.database, true);
        writer.execute(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
            std::to_string(count) +
            ") INSERT INTO changelog (changed, usercode, username, clientip, groupdata, action, "
            "rowkey, montid, oldvalues, newvalues) SELECT '" +
            changed + "', '10001', 'ผู้ใช้กลุ่มหนึ่ง', '127.0.0.1', '" + options.group + "', '" + action +
            "', CAST(100000 + i AS TEXT), " + montid + ", '" + before + "', '" + after +
            "' FROM n");
    };
    fill(3000, "payment.save", "'" + month.text() + "'", R"({"money":"1000"})",
         R"({"money":"1200.5"})");
    fill(500, "employee.save", "NULL", R"({"name":"นายสมชาย ใจดี"})",
         R"({"name":"นายสมชาย ใจเย็น"})");
    fill(20000, "payment.save", "'2000' || printf('%02d', i % 12 + 1)", R"({"money":"1"})",
         R"({"money":"2"})");

    db::Params params;
    for (auto& [name, value] : history::monthParams(options.group, month))
        params.emplace_back(name, std::holds_alternative<db::DateTime>(value)
                                      ? db::Value(std::get<db::DateTime>(value).toIso())
                                      : value);
    const std::string path = "/api/history?montid=" + month.text();
    const size_t count = api.rows(path).size();
    const std::string sql = history::monthStatement();
    const auto [listApi, listBare] = bench::pairedMedianMs(
        options.runs, [&] { api.get(path); }, [&] { bare.stepAll(sql, options.group, params); });
    bench::BareDatabase(options.database, true)
        .execute("DELETE FROM changelog WHERE id > " + first);
    report("history of group " + options.group + ", " + month.text() + " (" +
               std::to_string(count) + " records)",
           listApi, listBare);
}

// A hundred clerks at once on the group's latest month, twice, with a quiet minute after each
// round: the server's peak, what it holds once quiet, and what the second round added.
void memoryFigures(const Options& options, bench::ApiClient& api, bench::BareDatabase& bare) {
    bench::LoadTarget target;
    target.host = options.host;
    target.port = options.port;
    target.serverPid = options.serverPid;
    target.user = options.user;
    target.password = options.password;
    target.month = latestMonth(options, bare).text();
    const db::Params inMonth{{"montid", target.month}};
    target.code = bare.firstRow(
                          "SELECT P.code FROM payment P JOIN employees E ON P.code = E.code "
                          "WHERE E.groupdata = :groupdata AND P.montid = :montid "
                          "GROUP BY P.code ORDER BY COUNT(*) DESC, P.code LIMIT 1",
                          options.group, inMonth)
                      ->at(0);
    target.lcode = bare.firstRow(
                           "SELECT P.lcode FROM payment P JOIN employees E ON P.code = E.code "
                           "WHERE E.groupdata = :groupdata AND P.montid = :montid "
                           "GROUP BY P.lcode ORDER BY COUNT(*) DESC, P.lcode LIMIT 1",
                           options.group, inMonth)
                       ->at(0);
    target.incomeItem = bare.firstRow("SELECT lcode FROM datalist WHERE " +
                                      ledger::kindCondition(ledger::PaymentKind::Income, "lcode") +
                                      " ORDER BY lcode")
                            ->at(0);
    target.openMonth = currentMonthKey();
    target.leftOut = nlohmann::json::array();
    for (const auto& row : api.rows("/api/documents/transfer?montid=" + target.month))
        if (!row["payable"].get<bool>() && !row["problem"].get<std::string>().empty())
            target.leftOut.push_back(row["code"]);
    // The saves' history records go again with the rows, as the other parts' do.
    bench::BareDatabase writer(options.database, true);
    const std::string lastRecord =
        writer.firstRow("SELECT COALESCE(MAX(id), 0) FROM changelog")->at(0);
    const auto figures = bench::memoryUnderLoad(target);
    writer.execute("DELETE FROM changelog WHERE id > " + lastRecord);
    std::printf(
        "memory under load (%d sessions, %ld calls, two rounds): peak %.0f MB, after a quiet "
        "minute %.0f MB, growth from round 1 to round 2 %+.0f MB\n",
        target.sessions, figures.calls, figures.peakMb, figures.quietMb[1],
        figures.quietMb[1] - figures.quietMb[0]);
    std::printf(
        "  resident before %.0f MB; round 1 quiet %.0f MB, its sessions ended %.0f MB; peak while "
        "logging in %.0f MB\n",
        figures.startMb, figures.quietMb[0], figures.endedMb, figures.loginPeakMb);
    std::fflush(stdout);
}

// A visit whose session keeps no history, for the saves and copies without their records: the
// table is out of the way while it logs in (the server looks for it once per session
// connection), then back.
std::unique_ptr<bench::ApiClient> visitWithoutHistory(const Options& options) {
    bench::BareDatabase writer(options.database, true);
    writer.execute("ALTER TABLE changelog RENAME TO changelog_bench_aside");
    auto visit = std::make_unique<bench::ApiClient>(options.host, options.port);
    try {
        visit->logIn(options.user, options.password);
    } catch (...) {
        writer.execute("ALTER TABLE changelog_bench_aside RENAME TO changelog");
        throw;
    }
    writer.execute("ALTER TABLE changelog_bench_aside RENAME TO changelog");
    return visit;
}

int run(const Options& options) {
    if (options.postgresPort != 0 && options.wants("postgres")) {
        bench::postgresFigures(
            {options.host, options.postgresPort, options.postgresOdbcPort, options.postgres,
             options.user, options.password, options.group, options.runs},
            report);
    }
    if (options.wants("lists")) {
        const auto firstLoad = bench::measureFirstLoad(options.host, options.port);
        std::printf(
            "first load, login screen: %zu files, %llu bytes over HTTPS (br), %llu over plain "
            "HTTP (gzip): %.1f%% less over HTTPS (%llu uncompressed)\n",
            firstLoad.files, static_cast<unsigned long long>(firstLoad.sentBytes),
            static_cast<unsigned long long>(firstLoad.plainHttpBytes),
            100.0 * (1.0 - static_cast<double>(firstLoad.sentBytes) /
                               static_cast<double>(firstLoad.plainHttpBytes)),
            static_cast<unsigned long long>(firstLoad.plainBytes));
    }
    bench::ApiClient api(options.host, options.port);
    api.logIn(options.user, options.password);
    bench::BareDatabase bare(options.database);

    if (options.wants("lists")) listFigures(options, api, bare);
    // 4.-7. The payment screens.
    const bool writes = options.wants("payments") || options.wants("bulk");
    const auto unrecorded = writes ? visitWithoutHistory(options) : nullptr;
    if (options.wants("payments")) paymentFigures(options, api, *unrecorded, bare);
    // 8.-9. The data-management dialog.
    if (options.wants("bulk")) bulkFigures(options, api, *unrecorded, bare);
    // 10.-11. The documents tab's monthly export.
    if (options.wants("documents")) documentFigures(options, api, bare);
    // 12. The documents tab's group summary.
    if (options.wants("summary")) summaryFigures(options, api, bare);
    // The transfer list and the withholding-tax attachment, lists and PDFs.
    if (options.wants("paying")) payingFigures(options, api, bare);
    // 14. The review before payment and its chart.
    if (options.wants("review")) reviewFigures(options, api, bare);
    // 15. The change history.
    if (options.wants("history")) historyFigures(options, api, bare);
    // The tax year's attachment and certificates.
    if (options.wants("tax")) taxFigures(options, api, bare);
    // The month's withholding, its list and its apply.
    if (options.wants("taxmonth")) monthTaxFigures(options, api, bare);
    // What logged-in clerks cost: connections, memory, temp.
    if (options.wants("sessions"))
        bench::sessionFigures({options.host, options.port, options.serverPid, options.serverTemp,
                               options.postgresPort, options.postgresOdbcPort, options.postgres,
                               options.user, options.password, options.group,
                               latestMonth(options, bare).text()});
    // 13. What the server keeps once it falls quiet: what the allocator gives back, it gives
    // back within ten seconds (jemalloc's decay).
    if (options.serverPid) {
        std::this_thread::sleep_for(std::chrono::seconds(12));
        const auto memory = bench::memoryOf(options.serverPid);
        std::printf("server memory after the bench, quiet: VmRSS %.0f MB, VmHWM %.0f MB\n",
                    memory.residentMb, memory.peakMb);
        // Last: it measures from what the parts above left.
        if (options.wants("memory")) memoryFigures(options, api, bare);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    try {
        return run(parse(argc, argv));
    } catch (const std::exception& error) {
        std::cerr << "salary_bench: " << error.what() << '\n';
        return 1;
    }
}
