#include "common/server_options.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/temp_folder.h"

namespace {

// files/etc/jdata.ini and, when given, jdata.defaults.ini beside it.
struct SettingsFolder {
    test::TempFolder temp;
    std::filesystem::path files = temp.path() / "files";
    std::filesystem::path ini = files / "etc" / "jdata.ini";

    SettingsFolder(const std::string& settings, const std::string& defaults = {}) {
        std::filesystem::create_directories(files / "etc");
        if (!settings.empty()) std::ofstream(ini) << settings;
        if (!defaults.empty()) std::ofstream(files / "etc" / "jdata.defaults.ini") << defaults;
    }
};

TEST(ServerOptions, WithoutAnyKeyThereIsNoHttpsNoBackupAndEveryLogIsKept) {
    SettingsFolder folder("[SECURITY]\nDB_DRIVER=SQLite\n");
    const auto options = common::readServerOptions(folder.ini);
    EXPECT_FALSE(options.tls());
    EXPECT_FALSE(options.redirectHttp);
    EXPECT_EQ(options.backupMinute, std::nullopt);
    EXPECT_EQ(options.backupKeep, 14);
    EXPECT_EQ(options.backupFolder, folder.files / "backup");
    EXPECT_EQ(options.logDays, 0);
    EXPECT_TRUE(options.trustedProxies.empty());
    EXPECT_EQ(options.databaseConnections, 16);
    EXPECT_EQ(options.sessionDocuments, 10);
}

TEST(ServerOptions, TheSettingsFileWinsOverItsDefaultsAndPathsAreBelowTheDataFiles) {
    SettingsFolder folder(
        "[server]\ntls_certificate = etc/tls/server.pem\nTLS_KEY=/etc/salary/tls/server.key\n"
        "HTTP_REDIRECT=Yes\nBACKUP_KEEP=3\nTRUSTED_PROXIES = 127.0.0.1, ::1  10.0.0.2\n"
        "DB_CONNECTIONS=40\nSESSION_DOCUMENTS=3\n",
        "[SERVER]\nBACKUP_TIME=02:30\nBACKUP_KEEP=14\nBACKUP_FOLDER=/var/backups/salary\n"
        "LOG_DAYS=365\nHTTP_REDIRECT=no\n");
    const auto options = common::readServerOptions(folder.ini);
    EXPECT_EQ(options.tlsCertificate, folder.files / "etc/tls/server.pem");
    EXPECT_EQ(options.tlsKey, "/etc/salary/tls/server.key");
    EXPECT_TRUE(options.redirectHttp);
    EXPECT_EQ(options.backupMinute, 150);
    EXPECT_EQ(options.backupKeep, 3);
    EXPECT_EQ(options.backupFolder, "/var/backups/salary");
    EXPECT_EQ(options.logDays, 365);
    EXPECT_EQ(options.trustedProxies, (std::vector<std::string>{"127.0.0.1", "::1", "10.0.0.2"}));
    EXPECT_EQ(options.databaseConnections, 40);
    EXPECT_EQ(options.sessionDocuments, 3);
}

TEST(ServerOptions, AMissingSettingsFileLeavesTheDefaults) {
    SettingsFolder folder("", "[SERVER]\nBACKUP_TIME=00:00\n");
    EXPECT_EQ(common::readServerOptions(folder.ini).backupMinute, 0);
}

// A value the server cannot understand stops it with the key named, rather than leaving the
// office without its backups or its HTTPS.
TEST(ServerOptions, AValueThatCannotBeUnderstoodIsRefusedWithItsKey) {
    const std::pair<const char*, const char*> cases[] = {
        {"BACKUP_TIME=24:00", "BACKUP_TIME=24:00"},
        {"BACKUP_TIME=2:5", "BACKUP_TIME=2:5"},
        {"BACKUP_TIME=0200", "BACKUP_TIME=0200"},
        {"BACKUP_TIME=02:60", "BACKUP_TIME=02:60"},
        {"BACKUP_KEEP=0", "BACKUP_KEEP=0"},
        {"BACKUP_KEEP=7 days", "BACKUP_KEEP=7 days"},
        {"LOG_DAYS=-1", "LOG_DAYS=-1"},
        {"HTTP_REDIRECT=maybe", "HTTP_REDIRECT=maybe"},
        {"TLS_CERTIFICATE=cert.pem", "TLS_KEY"},
        {"TRUSTED_PROXIES=127.0.0.1, nginx", "TRUSTED_PROXIES=127.0.0.1, nginx"},
        {"DB_CONNECTIONS=0", "DB_CONNECTIONS=0"},
    };
    for (const auto& [line, named] : cases) {
        SettingsFolder folder(std::string("[SERVER]\n") + line + "\n");
        try {
            common::readServerOptions(folder.ini);
            ADD_FAILURE() << line << " was taken";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find(named), std::string::npos) << error.what();
        }
    }
}

}  // namespace
