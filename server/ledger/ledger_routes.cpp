// The payment entry screens' calls: per person and per item.
#include "ledger/item_export.h"
#include "ledger/item_rows.h"
#include "ledger/person_rows.h"
#include "ledger/routes.h"

namespace ledger {

// Deletes are one call each: the browser's navigator asks its own question before sending it.
void addPaymentRoutes(web::WebServer& web) {
    using web::Access;
    web.get("/api/ledger/person", Access::LoggedIn, listPersonRows);
    web.get("/api/ledger/person/row", Access::LoggedIn, readPersonRow);
    web.post("/api/ledger/person/save", Access::LoggedIn, savePersonRow);
    web.post("/api/ledger/person/delete", Access::LoggedIn, deletePersonRow);
    web.get("/api/ledger/item", Access::LoggedIn, listItemRows);
    web.get("/api/ledger/item/row", Access::LoggedIn, readItemRow);
    web.post("/api/ledger/item/save", Access::LoggedIn, saveItemRow);
    web.post("/api/ledger/item/delete", Access::LoggedIn, deleteItemRow);
    web.download(web::Method::Post, "/api/ledger/item/export", Access::LoggedIn, exportItemRows);
}

}  // namespace ledger
