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

db::ConnectionSettings connectionSettings(const app::ServerModule& server) {
    common::SettingsFile file(settingsFilePath(server));
    auto defaults = defaultsOf(server);
    return common::connectionSettings(file, defaults ? &*defaults : nullptr,
                                      server.dataFilesFolder());
}

}  // namespace

std::unique_ptr<db::Connection> openConnection(const db::ConnectionSettings& settings,
                                               const app::ServerSettings& server) {
    auto connection = db::connect(settings);
    connection->setStatementTimeout(server.statementTimeout);
    if (auto sql = connection->dialect().lockTimeoutStatement(server.lockTimeout))
        connection->execute(*sql);
    return connection;
}

bool connectSession(Session& session, const app::ServerModule& server) {
    if (!settingsFileFound(server)) return false;
    session.disconnect();
    session.historyAvailable = false;
    session.booksAvailable = false;
    try {
        const db::ConnectionSettings settings = connectionSettings(server);
        session.fields.ServerName = settings.server;
        session.connectTo(settings);
        session.historyAvailable = probeChangeHistory(session.database(), server);
        session.booksAvailable =
            session.historyAvailable && probeClosingBooks(session.database(), server);
        return true;
    } catch (const std::exception&) {
        session.disconnect();
        return false;  // the cause is deliberately not reported
    }
}

std::unique_ptr<db::Connection> connectReader(const app::ServerModule& server) {
    try {
        if (std::filesystem::exists(settingsFilePath(server)))
            return openConnection(connectionSettings(server), server.settings());
    } catch (const std::exception&) {
    }
    return nullptr;
}

}  // namespace session
