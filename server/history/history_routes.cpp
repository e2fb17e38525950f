#include "history/field_history.h"
#include "history/history_export.h"
#include "history/history_list.h"
#include "history/restore.h"
#include "history/routes.h"

namespace history {

void addHistoryRoutes(web::WebServer& web) {
    using web::Access;
    web.get("/api/history", Access::LoggedIn, listHistory);
    web.get("/api/history/users", Access::LoggedIn, listHistoryUsers);
    web.get("/api/history/field", Access::LoggedIn, listFieldHistory);
    web.download(web::Method::Post, "/api/history/export", Access::LoggedIn, exportHistory);
    web.post("/api/history/restore", Access::LoggedIn, askToRestore);
    web.post("/api/history/restore/confirmed", Access::LoggedIn, restoreRecord);
}

}  // namespace history
