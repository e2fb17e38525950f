// The ภ.ง.ด.1 tab: the searched month's tax withheld from each employee of the session's group,
// read here from the ledger; the browser names only the month and the date paid.
#include "documents/withholding_routes.h"

#include <algorithm>
#include <cstdio>

#include "documents/withholding_list.h"
#include "workspace/grid_export.h"

namespace documents {
namespace {

using Kind = workspace::ExportColumn::Kind;

const char* kBadNumber = "เลขประจำตัวผู้เสียภาษีไม่ถูกต้องตามหลักเลขตรวจสอบ";

bool leapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysIn(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && leapYear(year) ? 29 : days[month - 1];
}

std::string isoDate(int year, int month, int day) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

// The date paid as typed ("yyyy-mm-dd", Gregorian), else the month's last day.
std::string paidDate(const web::Call& call, const app::MonthKey& month) {
    const std::string typed = call.text("paid");
    if (typed.empty())
        return isoDate(month.year(), month.month(), daysIn(month.year(), month.month()));
    int year = 0, number = 0, day = 0;
    const bool shaped = typed.size() == 10 && typed[4] == '-' && typed[7] == '-' &&
                        std::all_of(typed.begin(), typed.end(),
                                    [](char c) { return c == '-' || (c >= '0' && c <= '9'); }) &&
                        std::sscanf(typed.c_str(), "%4d-%2d-%2d", &year, &number, &day) == 3;
    if (!shaped || number < 1 || number > 12 || day < 1 || day > daysIn(year, number))
        throw web::InvalidField("paid");
    return typed;
}

std::vector<nlohmann::json> rowsOf(web::Call& call, std::string* paid = nullptr) {
    const auto month = call.monthKey("montid");
    if (!month) return {};
    const std::string date = paidDate(call, *month);
    if (paid) *paid = date;
    std::vector<nlohmann::json> rows;
    for (const WithholdingRow& row :
         withholdingRows(call.session.database(), call.session.fields.GroupData, *month))
        rows.push_back({{"sequence", row.sequence},
                        {"code", row.code},
                        {"taxNumber", row.taxNumber},
                        {"taxNumberValid", row.taxNumberValid},
                        {"title", row.name.title},
                        {"first", row.name.first},
                        {"surname", row.name.surname},
                        {"paid", date},
                        {"income", row.income.toString()},
                        {"tax", row.tax.toString()},
                        {"condition", "1"},
                        {"note", row.taxNumberValid ? "" : kBadNumber}});
    return rows;
}

// GET /api/documents/withholding?montid=&paid=: {"rows", "paid"}.
void listWithholding(web::Call& call) {
    std::string paid;
    nlohmann::json rows = nlohmann::json::array();
    for (auto& row : rowsOf(call, &paid)) rows.push_back(std::move(row));
    call.reply.data["rows"] = std::move(rows);
    call.reply.data["paid"] = paid.empty() ? nlohmann::json() : nlohmann::json(paid);
}

// POST /api/documents/withholding/export {"montid", "paid", "order"}.
void exportWithholding(web::Call& call) {
    static const std::vector<workspace::ExportColumn> columns{
        {"sequence", "ลำดับที่", Kind::Number},
        {"taxNumber", "เลขประจำตัวผู้เสียภาษีอากร", Kind::Text},
        {"title", "คำนำหน้า", Kind::Text},
        {"first", "ชื่อ", Kind::Text},
        {"surname", "ชื่อสกุล", Kind::Text},
        {"paid", "วันเดือนปีที่จ่าย", Kind::Text},
        {"income", "จำนวนเงินได้ที่จ่าย", Kind::Amount},
        {"tax", "จำนวนเงินภาษีที่หักและนำส่ง", Kind::Amount},
        {"condition", "เงื่อนไข", Kind::Text},
        {"note", "หมายเหตุ", Kind::Text}};
    const auto rows = rowsOf(call);
    workspace::answerExport(call, columns, rows);
}

}  // namespace

void addWithholdingRoutes(web::WebServer& web) {
    using web::Access;
    web.get("/api/documents/withholding", Access::LoggedIn, listWithholding);
    web.download(web::Method::Post, "/api/documents/withholding/export", Access::LoggedIn,
                 exportWithholding);
}

}  // namespace documents
