// The review before payment: the month against the month before, per employee, with its export,
// and the twelve months' totals for its chart. The group is always the session's.
#include "db/text.h"
#include "review/review_rows.h"
#include "review/routes.h"
#include "review/texts.h"
#include "web/row_json.h"
#include "workspace/chosen_month.h"
#include "workspace/closed_months.h"
#include "workspace/grid_export.h"

namespace review {
namespace {

// The month the clerk searched; a missing or malformed one is refused in words.
app::MonthKey monthOf(web::Call& call) {
    return workspace::chosenMonth(call, texts::kChooseMonth);
}

std::vector<ReviewRow> reviewOf(web::Call& call) {
    const app::MonthKey month = monthOf(call);
    return monthReview(call.session.database(), call.session.fields.GroupData, month,
                       workspace::monthEmployees(call, month));
}

void listReview(web::Call& call) {
    web::ValueRows rows;
    for (const ReviewRow& row : reviewOf(call)) rows.push_back(rowValues(row));
    web::answerValues(call.reply, reviewFields(), rows);
}

// The rows in the browser's order, as its grid shows them (one row per employee: by code).
void exportReview(web::Call& call) {
    workspace::ExportRows rows(reviewColumns());
    for (const ReviewRow& row : reviewOf(call)) rows.add(reviewFields(), rowValues(row));
    workspace::answerExport(call, reviewColumns(), rows.take());
}

void listTotals(web::Call& call) {
    const auto month = monthOf(call);
    nlohmann::json months = nlohmann::json::array();
    for (const MonthTotal& total :
         monthTotals(call.session.database(), call.session.fields.GroupData, month,
                     std::string(db::trimmed(call.text("lcode"))), workspace::booksAvailable(call)))
        months.push_back(totalJson(total));
    call.reply.data["months"] = std::move(months);
}

}  // namespace

void addReviewRoutes(web::WebServer& web) {
    using web::Access;
    web.get("/api/review/month", Access::LoggedIn, listReview);
    web.download(web::Method::Post, "/api/review/month/export", Access::LoggedIn, exportReview);
    web.get("/api/review/totals", Access::LoggedIn, listTotals);
}

}  // namespace review
