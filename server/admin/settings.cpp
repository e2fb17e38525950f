#include "admin/settings.h"

// Header-only use: UTF-8 throughout, so no wide-character conversion, and the template code
// comes from the header rather than from libsimpleini.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <stdexcept>
#include <string>

namespace admin {
namespace {

constexpr int kDefaultPort = 1433;
constexpr const char* kSection = "SECURITY";

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(
        a, b, [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// The SQLite file is named relative to files/, the folder that holds etc/jdata.ini.
std::filesystem::path sqliteFile(const std::filesystem::path& iniFile, const std::string& name) {
    std::filesystem::path file(name);
    if (file.is_absolute()) return file;
    return std::filesystem::absolute(iniFile).parent_path().parent_path() / file;
}

}  // namespace

int parsePort(std::string_view text) {
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty() || text[0] == '-') return kDefaultPort;
    int port = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, port, base);
    if (error != std::errc() || stop != end) return kDefaultPort;
    return port;
}

db::Engine parseDriver(std::string_view text) {
    if (text.empty() || equalsIgnoringCase(text, "SQL Server")) return db::Engine::SqlServer;
    if (equalsIgnoringCase(text, "PostgreSQL")) return db::Engine::PostgreSQL;
    if (equalsIgnoringCase(text, "SQLite")) return db::Engine::SQLite;
    throw std::runtime_error("unknown DB_DRIVER \"" + std::string(text) + "\"");
}

db::ConnectionSettings readSettings(const std::filesystem::path& iniFile) {
    CSimpleIniA ini;
    ini.SetUnicode(true);
    if (!std::filesystem::is_regular_file(iniFile) || ini.LoadFile(iniFile.c_str()) < 0)
        throw std::runtime_error("cannot read the settings file " + iniFile.string());
    auto value = [&](const char* key, const char* fallback) {
        return std::string(ini.GetValue(kSection, key, fallback));
    };
    db::ConnectionSettings settings;
    settings.engine = parseDriver(value("DB_DRIVER", ""));
    // The same defaults as the server's connect routine, for keys that are absent.
    settings.server = value("DB_SERVER", "localhost");
    settings.database = value("DB_NAME", "MariscoSalary");
    settings.user = value("USERNAME", "utaxomn");
    settings.password = value("PASSWORD", "Kestrel@47");
    settings.port = parsePort(value("DB_PORT", ""));
    settings.odbcDriver = value("ODBC_DRIVER", "");
    if (settings.engine == db::Engine::SQLite)
        settings.database = sqliteFile(iniFile, settings.database).string();
    return settings;
}

}  // namespace admin
