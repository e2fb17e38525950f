#include "history/history_export.h"
#include "history/history_list.h"
#include "history/routes.h"

namespace history {

void addHistoryRoutes(web::WebServer& web) {
    using web::Access;
    web.get("/api/history", Access::LoggedIn, listHistory);
    web.get("/api/history/users", Access::LoggedIn, listHistoryUsers);
    web.download(web::Method::Post, "/api/history/export", Access::LoggedIn, exportHistory);
}

}  // namespace history
