#pragma once
// The server's own keys of the settings file, section SERVER: HTTPS, the proxies in front of the
// server, the backups of the embedded database and how long the log is kept. Read as the
// connection's keys are read: a key missing from jdata.ini takes its value from jdata.defaults.ini
// beside it, and one missing from both takes the value given here.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/settings_file.h"

namespace common {

struct ServerOptions {
    // HTTPS when both are named (TLS_CERTIFICATE, TLS_KEY); a relative path is below the
    // data-files folder.
    std::filesystem::path tlsCertificate;
    std::filesystem::path tlsKey;
    bool redirectHttp = false;  // HTTP_REDIRECT: plain HTTP is answered with a redirect to HTTPS
    // BACKUP_TIME: minutes after midnight of the daily backup of an SQLite database; none when
    // empty.
    std::optional<int> backupMinute;
    int backupKeep = 14;                 // BACKUP_KEEP: the backups kept, newest first
    std::filesystem::path backupFolder;  // BACKUP_FOLDER, made absolute; "backup" when missing
    int logDays = 0;                     // LOG_DAYS: older daily log files go; 0 keeps them all
    // TRUSTED_PROXIES: the reverse proxies whose X-Forwarded-For names the client.
    std::vector<std::string> trustedProxies;
    int databaseConnections = 16;  // DB_CONNECTIONS: the connections the server keeps open
    int sessionDocuments = 10;     // SESSION_DOCUMENTS: the latest PDFs a session keeps

    bool tls() const { return !tlsCertificate.empty(); }
};

// From the settings file `file` (files/etc/jdata.ini) with the defaults file beside it; a
// missing settings file leaves the defaults file's values and ours. Throws
// std::invalid_argument naming the key and its value when a value cannot be understood, and
// when only one of TLS_CERTIFICATE and TLS_KEY is given; std::runtime_error when a file cannot
// be read.
ServerOptions readServerOptions(const std::filesystem::path& file);

}  // namespace common
