#include "session/connect.h"

#include "common/settings_file.h"
#include "session/change_history.h"

namespace session {

std::filesystem::path settingsFilePath(const app::ServerModule& server) {
    return server.dataFile("etc/jdata.ini");
}

std::filesystem::path settingsDefaultsPath(const app::ServerModule& server) {
    return server.dataFile("etc/jdata.defaults.ini");
}

bool settingsFileFound(const app::ServerModule& server) {
    auto path = settingsFilePath(server);
    if (std::filesystem::exists(path)) return true;
    server.log().write("No conf file ->" + path.string());
    return false;
}

namespace {

std::optional<common::SettingsFile> defaultsOf(const app::ServerModule& server) {
    auto path = settingsDefaultsPath(server);
    if (!std::filesystem::exists(path)) return std::nullopt;
    return common::SettingsFile(path);
}

}  // namespace

bool connectSession(Session& session, const app::ServerModule& server) {
    if (!settingsFileFound(server)) return false;
    session.connection.reset();
    session.historyAvailable = false;
    try {
        db::ConnectionSettings settings;
        {
            common::SettingsFile file(settingsFilePath(server));
            auto defaults = defaultsOf(server);
            settings = common::connectionSettings(file, defaults ? &*defaults : nullptr,
                                                  server.dataFilesFolder());
        }
        session.fields.ServerName = settings.server;
        session.connection = db::connect(settings);
        session.connection->setStatementTimeout(server.settings().statementTimeout);
        session.historyAvailable = probeChangeHistory(*session.connection, server);
        return true;
    } catch (const std::exception&) {
        return false;  // the cause is deliberately not reported
    }
}

}  // namespace session
