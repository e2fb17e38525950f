#include "workspace/routes.h"

#include <cstdio>

#include "workspace/main_window.h"
#include "workspace/personnel_export.h"

namespace workspace {
namespace {

const char* kCreditLine =
    "ระบบเงินเดือน องค์การบริหารส่วนจังหวัดมาริสโก · พัฒนาและดูแลโดยฝ่ายเทคโนโลยีสารสนเทศ";

std::string today(const app::ServerModule& server) {
    auto now = server.now();
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", now.year, now.month, now.day);
    return text;
}

}  // namespace

void addWorkspaceRoutes(web::WebServer& web) {
    web.get("/api/workspace", web::Access::LoggedIn, [](web::Call& call) {
        const auto& fields = call.session.fields;
        call.reply.data = {{"caption", windowCaption(call.server.settings(), fields)},
                           {"credit", kCreditLine},
                           {"today", today(call.server)},
                           {"group", fields.GroupData},
                           {"canEditCatalogue", fields.isCatalogueAdministrator()}};
    });
    addPersonnelExportRoute(web);
}

}  // namespace workspace
