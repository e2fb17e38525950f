#include "workspace/personnel_pictures.h"

#include "db/transaction.h"
#include "web/row_version.h"
#include "workspace/change_log.h"
#include "workspace/employee_key.h"
#include "workspace/image_types.h"
#include "workspace/personnel_list.h"
#include "workspace/personnel_save.h"

namespace workspace {
namespace {

void savePicture(web::Call& call, const EmployeeKey& key, const db::Bytes& picture) {
    auto& database = call.session.database();
    const int64_t version = web::rowVersion(call);
    if (!findInGroup(call, key)) call.reply.refuse(web::BoxKind::Warning, texts::kEmployeeGone);
    const std::string& group = call.session.fields.GroupData;
    db::Transaction transaction(database);
    const nlohmann::json stored = recordedEmployee(database, group, key, true);
    db::Params params{{"picture", picture}, {"groupdata", group}, {"rowver", version}};
    addKeyParam(params, key);
    if (database.execute("UPDATE employees SET picture = :picture, rowver = rowver + 1 "
                         "WHERE groupdata = :groupdata AND " +
                             std::string(key ? "code = :key" : "code IS NULL") +
                             " AND rowver = :rowver",
                         params) == 0)
        web::refuseChangedElsewhere(call);
    recordChange(call, {actions::kEmployeePicture,
                        key,
                        std::nullopt,
                        {{"picture", stored.is_object() ? stored["picture"] : nullptr}},
                        {{"picture", pictureSize(picture)}}});
    transaction.commit();
    call.reply.data["row"] = readEmployee(database, call.session.fields.GroupData, key);
}

// A new employee with only the picture: no code yet, the group's, active.
void createWithPicture(web::Call& call, const db::Bytes& picture) {
    auto& database = call.session.database();
    const std::string& group = call.session.fields.GroupData;
    db::Transaction transaction(database);
    database.execute(
        "INSERT INTO employees (groupdata, status, picture) VALUES (:groupdata, '001', :picture)",
        {{"groupdata", group}, {"picture", picture}});
    recordChange(call,
                 {actions::kEmployeePicture,
                  std::nullopt,
                  std::nullopt,
                  nullptr,
                  {{"groupdata", group}, {"status", "001"}, {"picture", pictureSize(picture)}}});
    transaction.commit();
    call.reply.data["row"] = readEmployee(database, group, std::nullopt);
}

}  // namespace

void uploadPicture(web::Call& call) {
    const std::string mode = call.text("mode");
    if (mode != "save" && mode != "create" && mode != "pending") throw web::InvalidField("mode");
    const EmployeeKey key = keyField(call);
    std::string_view bytes = call.file().bytes;
    if (!imageTypeOf(bytes)) call.reply.refuse(web::BoxKind::Warning, texts::kNotAnImage);
    db::Bytes picture(bytes.begin(), bytes.end());
    if (mode == "pending") {
        call.session.pendingPicture = std::move(picture);
    } else if (mode == "create") {
        createWithPicture(call, picture);
    } else {
        savePicture(call, key, picture);
    }
}

void downloadPicture(web::Call& call) {
    const EmployeeKey key = keyField(call, "code");
    // Another group's code is refused with 403 like every other key of another group.
    if (!findInGroup(call, key)) call.reply.refuse(web::BoxKind::Warning, texts::kNoPicture);
    db::Params params{{"groupdata", call.session.fields.GroupData}};
    addKeyParam(params, key);
    auto result = call.session.database().query(
        "SELECT E.picture FROM employees E WHERE E.groupdata = :groupdata AND " + keyCondition(key),
        params);
    if (result.rows.empty() || result.rows[0].isNull("picture"))
        call.reply.refuse(web::BoxKind::Warning, texts::kNoPicture);
    db::Bytes picture = result.rows[0].bytes("picture");
    std::string bytes(picture.begin(), picture.end());
    auto type = imageTypeOf(bytes);
    web::Download download;
    download.fileName = key.value_or("picture") + "." + (type ? type->extension : "bin");
    download.contentType = type ? type->contentType : "application/octet-stream";
    download.caching = web::Download::Caching::Revalidate;
    download.disposition = web::Download::Disposition::Inline;
    download.bytes = std::move(bytes);
    call.download = std::move(download);
}

}  // namespace workspace
