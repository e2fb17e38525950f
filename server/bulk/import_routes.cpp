// POST /api/bulk/personnel/import/preview and .../apply: uploads of one workbook each. The
// browser sends the same file twice, so that nothing of a preview is kept in the session: the
// apply reads the file again and writes what it finds then.
#include "bulk/done_log.h"
#include "bulk/import_gate.h"
#include "bulk/personnel_import.h"
#include "bulk/routes.h"
#include "bulk/texts.h"
#include "db/transaction.h"
#include "workspace/change_log.h"

namespace bulk {
namespace {

// The largest workbook an import takes.
constexpr size_t kMaxImportBytes = 10 * 1024 * 1024;

// The route takes files a little over the limit, so that a file just too big gets the
// import's own box rather than the transport's refusal.
constexpr size_t kRouteFileBytes = 2 * kMaxImportBytes;

// The uploaded workbook's rows, and the import's slot that the call holds while it works with
// them.
struct Upload {
    ImportGate::Pass pass;
    std::vector<SheetRow> sheet;
};

Upload uploaded(web::Call& call) {
    std::string_view bytes = call.file().bytes;
    if (bytes.size() > kMaxImportBytes)
        call.reply.refuse(web::BoxKind::Warning, std::string(texts::kBadFile) + texts::kTooBig);
    ImportGate::Pass pass = importGate().enter();
    if (!pass) call.reply.refuse(web::BoxKind::Warning, texts::kImportBusy);
    try {
        return {std::move(pass), readFirstSheet(bytes)};
    } catch (const XlsxError& error) {
        call.reply.refuse(web::BoxKind::Warning, texts::kBadFile + std::string(error.what()));
    }
}

ImportPlan planOf(web::Call& call, const std::vector<SheetRow>& sheet) {
    try {
        return planPersonnelImport(call.session.database(), call.session.fields.GroupData, sheet);
    } catch (const XlsxError& error) {
        call.reply.refuse(web::BoxKind::Warning, texts::kBadFile + std::string(error.what()));
    }
}

// The fields a row changed, before and after, as an edit's record keeps them; a new employee's
// values after alone.
std::pair<nlohmann::json, nlohmann::json> importedFields(const ImportRow& row) {
    nlohmann::json before = nlohmann::json::object(), after = nlohmann::json::object();
    for (const ImportChange& change : row.changes) {
        before[change.field] = change.from ? nlohmann::json(*change.from) : nlohmann::json();
        after[change.field] = change.to;
    }
    if (row.action == ImportRow::Action::New) {
        after["code"] = row.code ? nlohmann::json(*row.code) : nlohmann::json();
        return {nullptr, after};
    }
    return {before, after};
}

// One record for the whole import: the file, and how many employees it added and changed; and
// one for each employee it added or changed, with the fields before and after, so that a new
// account number is on record as any edit's is.
void recordImport(web::Call& call, const ImportPlan& plan, size_t applied) {
    size_t added = 0;
    for (const ImportRow& row : plan.rows) {
        added += row.action == ImportRow::Action::New;
        if (row.action != ImportRow::Action::New && row.action != ImportRow::Action::Change)
            continue;
        auto [before, after] = importedFields(row);
        workspace::recordChange(call, {workspace::actions::kEmployeeImport, row.code, std::nullopt,
                                       std::move(before), std::move(after)});
    }
    workspace::recordChange(call, {workspace::actions::kPersonnelImport,
                                   std::nullopt,
                                   std::nullopt,
                                   nullptr,
                                   {{"file", call.file().fileName},
                                    {"imported", applied},
                                    {"added", added},
                                    {"changed", applied - added}}});
}

void preview(web::Call& call) {
    const Upload upload = uploaded(call);
    const ImportPlan plan = planOf(call, upload.sheet);
    call.reply.data["rows"] = plan.json();
}

// After a large import the planner knows nothing of the new rows until the engine's own
// counting comes round (PostgreSQL's autovacuum, SQL Server's automatic statistics): counted now.
// A login without the right to do so leaves it to the engine.
void refreshStatistics(web::Call& call, size_t applied) {
    constexpr size_t kLargeImport = 200;
    if (applied < kLargeImport) return;
    auto& database = call.session.database();
    try {
        database.execute(database.dialect().statisticsStatement("employees"));
    } catch (const db::Error& error) {
        call.server.log().write(std::string("Statistics of employees not refreshed: ") +
                                error.what());
    }
}

void apply(web::Call& call) {
    const Upload upload = uploaded(call);
    auto& database = call.session.database();
    // Compared and written under one transaction: what is written is what the rows are now.
    db::Transaction transaction(database);
    ImportPlan plan = planOf(call, upload.sheet);
    const size_t applied = applyPersonnelImport(database, call.session.fields.GroupData, plan);
    if (applied > 0) recordImport(call, plan, applied);
    transaction.commit();
    refreshStatistics(call, applied);
    if (applied == 0) {
        call.reply.box(web::BoxKind::Information, texts::kNothingToApply);
        call.reply.data["applied"] = 0;
        return;
    }
    logDone(call, logTexts::kImported);
    call.reply.box(web::BoxKind::Information, texts::kApplied + std::to_string(applied));
    if (const std::string warnings = plan.warningText(); !warnings.empty())
        call.reply.box(web::BoxKind::Warning, warnings);
    call.reply.data["applied"] = applied;
    call.reply.data["done"] = true;
}

}  // namespace

void addImportRoutes(web::WebServer& web) {
    web.upload("/api/bulk/personnel/import/preview", web::Access::LoggedIn, preview,
               kRouteFileBytes);
    web.upload("/api/bulk/personnel/import/apply", web::Access::LoggedIn, apply, kRouteFileBytes);
}

}  // namespace bulk
