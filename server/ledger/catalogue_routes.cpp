// The item catalogue's calls.
#include "ledger/catalogue_list.h"
#include "ledger/catalogue_save.h"
#include "ledger/routes.h"

namespace ledger {
namespace {

const char* kConfirmDelete = "ยืนยันการลบข้อมูล\r\nกดปุ่ม ok";

web::Handler listOf(ItemKind kind) {
    return
        [kind](web::Call& call) { call.reply.data = catalogueRows(call.session.database(), kind); };
}

}  // namespace

void addCatalogueRoutes(web::WebServer& web) {
    using web::Access;
    web.get("/api/catalogue", Access::LoggedIn, listOf(ItemKind::All));
    web.get("/api/catalogue/income", Access::LoggedIn, listOf(ItemKind::Income));
    web.get("/api/catalogue/deductions", Access::LoggedIn, listOf(ItemKind::Deductions));
    // Changes: the access refuses everyone but the administrator, whatever the browser sends.
    web.post("/api/catalogue/save", Access::CatalogueAdministrator, saveCatalogueItem);
    web.post("/api/catalogue/delete", Access::CatalogueAdministrator, [](web::Call& call) {
        call.reply.box(web::BoxKind::Confirmation, kConfirmDelete, {"No", "OK"});
    });
    web.post("/api/catalogue/delete/confirmed", Access::CatalogueAdministrator,
             deleteCatalogueItem);
}

}  // namespace ledger
