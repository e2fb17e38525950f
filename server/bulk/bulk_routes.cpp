// The data-management dialog's calls.
#include "bulk/payment_copy.h"
#include "bulk/payment_delete.h"
#include "bulk/routes.h"
#include "bulk/texts.h"

namespace bulk {

void addBulkRoutes(web::WebServer& web) {
    using web::Access;
    // The copies are jobs: a session's second copy is refused while one runs, not queued.
    web.job("/api/bulk/month/copy", Access::LoggedIn, copyMonth, texts::kCopyRunning);
    web.job("/api/bulk/item/copy", Access::LoggedIn, copyItem, texts::kCopyRunning);
    web.progress("/api/bulk/progress",
                 [](const session::Progress::State& state, web::Reply& reply) {
                     reply.data = {{"running", state.running}, {"percent", state.percent}};
                 });
    web.post("/api/bulk/month/delete", Access::LoggedIn, deleteMonth);
    web.post("/api/bulk/item/delete", Access::LoggedIn, deleteItem);
}

}  // namespace bulk
