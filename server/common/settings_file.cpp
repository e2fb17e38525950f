#include "common/settings_file.h"

#include "common/atomic_file.h"
#include "db/text.h"

// Debian builds the library against ICU; the header must agree.
#define SI_CONVERT_ICU
#include <SimpleIni.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

namespace common {
namespace {

const char* kSection = "SECURITY";

db::Engine engineNamed(const std::string& name) {
    if (name.empty() || db::equalsIgnoreCase(name, "sql server")) return db::Engine::SqlServer;
    if (db::equalsIgnoreCase(name, "postgresql")) return db::Engine::PostgreSQL;
    if (db::equalsIgnoreCase(name, "sqlite")) return db::Engine::SQLite;
    throw db::Error("Unknown DB_DRIVER: " + name);
}

}  // namespace

struct SettingsFile::Ini : CSimpleIniA {};

SettingsFile::SettingsFile(std::filesystem::path path)
    : path_(std::move(path)), ini_(std::make_unique<Ini>()) {
    ini_->SetUnicode(true);
    if (ini_->LoadFile(path_.c_str()) < 0)
        throw std::runtime_error("Cannot read " + path_.string());
}

SettingsFile::~SettingsFile() = default;
SettingsFile::SettingsFile(SettingsFile&&) noexcept = default;

std::optional<std::string> SettingsFile::get(const std::string& key) const {
    return get(kSection, key);
}

std::optional<std::string> SettingsFile::get(const std::string& section,
                                             const std::string& key) const {
    const char* value = ini_->GetValue(section.c_str(), key.c_str(), nullptr);
    if (!value) return std::nullopt;
    return std::string(db::trimmed(value));
}

void SettingsFile::update(const IniValues& values) {
    std::string written;
    rewriteFile(path_, [&](const std::string& current) {
        written = withIniValues(current, kSection, values);
        return written;
    });
    auto ini = std::make_unique<Ini>();
    ini->SetUnicode(true);
    if (ini->LoadData(written) < 0) throw std::runtime_error("Cannot read " + path_.string());
    ini_ = std::move(ini);
}

int parsePort(const std::optional<std::string>& text) {
    constexpr int kDefault = 1433;
    if (!text || text->empty()) return kDefault;
    const std::string& t = *text;
    bool hex = t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X');
    const char* digits = t.c_str() + (hex ? 2 : 0);
    if (!std::isxdigit(static_cast<unsigned char>(*digits))) return kDefault;
    char* end = nullptr;
    errno = 0;
    long value = std::strtol(digits, &end, hex ? 16 : 10);
    if (*end != '\0' || errno == ERANGE || value > INT32_MAX) return kDefault;
    return static_cast<int>(value);
}

db::ConnectionSettings connectionSettings(const SettingsFile& file, const SettingsFile* defaults,
                                          const std::filesystem::path& dataFilesFolder) {
    auto read = [&](const char* key) -> std::optional<std::string> {
        if (auto value = file.get(key)) return value;
        return defaults ? defaults->get(key) : std::nullopt;
    };
    db::ConnectionSettings settings;
    settings.engine = engineNamed(file.get("DB_DRIVER").value_or(""));
    settings.server = read("DB_SERVER").value_or("");
    settings.database = read("DB_NAME").value_or("");
    settings.user = read("USERNAME").value_or("");
    settings.password = read("PASSWORD").value_or("");
    settings.port = parsePort(read("DB_PORT"));
    settings.odbcDriver = file.get("ODBC_DRIVER").value_or("");
    settings.encryption = db::asciiLower(file.get("DB_ENCRYPTION").value_or(""));
    settings.trustServerCertificate =
        db::asciiLower(file.get("DB_TRUST_CERTIFICATE").value_or("")) == "yes";
    if (settings.engine == db::Engine::SQLite &&
        std::filesystem::path(settings.database).is_relative())
        settings.database = (dataFilesFolder / settings.database).string();
    return settings;
}

}  // namespace common
