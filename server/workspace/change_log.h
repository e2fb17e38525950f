#pragma once
// The change history: one `changelog` row for every change a user makes through the server, who
// made it, from where, in which group, and the values before and after. Each write path records
// its change under its own open transaction, so that a change that rolls back leaves no record
// and no change commits without one. A database without the table (not yet upgraded) is still
// changed, only not recorded.
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "web/call.h"

namespace workspace {

namespace actions {
inline constexpr const char* kPaymentSave = "payment.save";
inline constexpr const char* kPaymentDelete = "payment.delete";
inline constexpr const char* kEmployeeSave = "employee.save";
inline constexpr const char* kEmployeeDelete = "employee.delete";
inline constexpr const char* kEmployeePicture = "employee.picture";
inline constexpr const char* kEmployeeMove = "employee.move";
inline constexpr const char* kItemSave = "item.save";
inline constexpr const char* kItemDelete = "item.delete";
inline constexpr const char* kBulkCopy = "bulk.copy";
inline constexpr const char* kBulkDelete = "bulk.delete";
inline constexpr const char* kPersonnelImport = "personnel.import";
inline constexpr const char* kEmployeeImport = "employee.import";
inline constexpr const char* kMonthClose = "month.close";
inline constexpr const char* kMonthReopen = "month.reopen";
inline constexpr const char* kRestore = "history.restore";
inline constexpr const char* kCertificatesIssued = "taxcert.issue";
inline constexpr const char* kTaxApply = "tax.apply";
inline constexpr const char* kTaxProfileSave = "taxprofile.save";
}  // namespace actions

struct Change {
    const char* action = nullptr;
    std::optional<std::string> key;     // payment id, employee code or item code
    std::optional<std::string> montid;  // where the change has a month
    // JSON objects, or null: an edit's changed fields on both sides, an insert's values after,
    // a delete's values before, a bulk action's parameters and counts after.
    nlohmann::json before;
    nlohmann::json after;
    // The rows a delete removed (workspace/kept_rows.h), kept with the record; empty: none.
    std::string kept{};
};

// Whether the session's database keeps the history.
bool historyAvailable(const web::Call& call);

// Writes the change with the session's user and group, the call's address and the server's
// time, with the rows it kept where the database keeps them. The caller holds the transaction of
// the change itself. An edit whose changed fields are none (before and after both empty
// objects) leaves no record. Gives the record's id (nullopt: none written).
std::optional<int64_t> recordChange(web::Call& call, const Change& change);

// The fields of `after` whose values differ from `before`'s, as {before, after}: an edit's
// record. A field missing on one side counts as null there.
std::pair<nlohmann::json, nlohmann::json> changedFields(const nlohmann::json& before,
                                                        const nlohmann::json& after);

// A secret column's value as a record shows it: that there is one, never what it is. Masks the
// field's value in `values` where it is there and not null; compare before masking.
void maskSecret(nlohmann::json& values, const char* field);
// A picture's value as a record shows it: its size, never its bytes.
nlohmann::json pictureSize(const std::optional<db::Bytes>& picture);

}  // namespace workspace
