#include "program/routes.h"

#include "books/routes.h"
#include "bulk/routes.h"
#include "documents/document_routes.h"
#include "documents/export_routes.h"
#include "documents/transfer_routes.h"
#include "documents/withholding_routes.h"
#include "history/routes.h"
#include "ledger/routes.h"
#include "login/routes.h"
#include "review/routes.h"
#include "tax/routes.h"
#include "workspace/routes.h"

namespace program {

void addAllRoutes(web::WebServer& web) {
    login::addLoginRoutes(web);
    login::addSettingsRoutes(web);
    workspace::addWorkspaceRoutes(web);
    workspace::addPersonnelRoutes(web);
    workspace::addLookupRoutes(web);
    ledger::addCatalogueRoutes(web);
    ledger::addPaymentRoutes(web);
    bulk::addBulkRoutes(web);
    bulk::addImportRoutes(web);
    documents::addDocumentRoutes(web);
    documents::addExportRoutes(web);
    documents::addTransferRoutes(web);
    documents::addWithholdingRoutes(web);
    history::addHistoryRoutes(web);
    review::addReviewRoutes(web);
    tax::addTaxYearRoutes(web);
    books::addBooksRoutes(web);
    tax::addMonthTaxRoutes(web);
    tax::addProfileRoutes(web);
}

}  // namespace program
