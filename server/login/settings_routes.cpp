#include "common/ini_writer.h"
#include "common/settings_file.h"
#include "login/login.h"
#include "login/routes.h"
#include "login/settings_access.h"
#include "session/connect.h"

namespace login {
namespace {

namespace texts {
const char* kTestSucceeded = "เชื่อมต่อข้อมูลสำเร็จ";
const char* kSaved = "บันทึกการตั้งค่าฐานข้อมูลสำเร็จ";
const char* kInvalidCharacters = "ค่าที่ระบุมีอักขระที่ใช้ไม่ได้: ";
}  // namespace texts

// The address of the browser's own request, not the session's, decides: a session begun on the
// server's machine may be carried on from elsewhere.
bool allowed(web::Call& call) {
    std::string key = call.text("setupKey");
    if (settingsAllowed(call.server, call.peer, call.forwarded, key)) return true;
    call.reply.data["keyRequired"] = true;
    call.reply.failed = true;
    return false;
}

void show(web::Call& call) {
    if (!allowed(call)) return;
    call.session.settingsTabShown = true;
    call.reply.data["shown"] = true;
    if (!session::settingsFileFound(call.server)) return;  // the boxes keep what they hold
    call.session.disconnect();
    common::SettingsFile file(session::settingsFilePath(call.server));
    call.reply.data["values"] = {{"server", file.get("DB_SERVER").value_or("")},
                                 {"database", file.get("DB_NAME").value_or("")},
                                 {"port", file.get("DB_PORT").value_or("")}};
    // The stored user name and password never leave the server.
    call.reply.data["hasUser"] = !file.get("USERNAME").value_or("").empty();
    call.reply.data["hasPassword"] = !file.get("PASSWORD").value_or("").empty();
}

void test(web::Call& call) {
    if (!allowed(call)) return;
    bool connected = session::connectSession(call.session, call.server);
    call.session.disconnect();  // only a login keeps the session connected
    if (connected)
        call.reply.box(web::BoxKind::Information, texts::kTestSucceeded);
    else
        call.reply.box(web::BoxKind::Warning, login::texts::kConnectFailed);
}

void save(web::Call& call) {
    if (!allowed(call)) return;
    if (!session::settingsFileFound(call.server)) return;
    const struct {
        const char* box;
        const char* label;  // as the tab shows it
        const char* key;
        bool secret;
    } boxes[] = {{"server", "Server", "DB_SERVER", false},
                 {"database", "Database", "DB_NAME", false},
                 {"user", "User", "USERNAME", true},
                 {"password", "Password", "PASSWORD", true},
                 {"port", "Port", "DB_PORT", false}};
    // Checked before anything is written: a line break in a value would add keys and sections
    // of its own to the file.
    common::IniValues values;
    for (const auto& box : boxes) {
        std::string value = call.text(box.box);
        if (!common::isOneLineValue(value))
            call.reply.refuse(web::BoxKind::Warning,
                              texts::kInvalidCharacters + std::string(box.label));
        if (box.secret && value.empty()) continue;  // an empty box keeps the stored value
        values.emplace_back(box.key, std::move(value));
    }
    call.session.disconnect();
    common::SettingsFile file(session::settingsFilePath(call.server));
    call.reply.box(web::BoxKind::Warning, file.get("DB_SERVER").value_or(""));
    file.update(values);
    call.reply.box(web::BoxKind::Information, texts::kSaved);
}

// The tab is revealed by F4 first; its buttons do nothing before that.
web::WebServer::Handler onShownTab(void (*action)(web::Call&)) {
    return [action](web::Call& call) {
        if (!call.session.settingsTabShown) throw web::Forbidden{};
        action(call);
    };
}

}  // namespace

void addSettingsRoutes(web::WebServer& web) {
    // The tab belongs to the login screen, which is gone once the user is in.
    web.post("/api/settings/show", web::Access::SettingsTab, show);
    web.post("/api/settings/test", web::Access::SettingsTab, onShownTab(test));
    web.post("/api/settings/save", web::Access::SettingsTab, onShownTab(save));
}

}  // namespace login
