#include "common/server_options.h"

#include <arpa/inet.h>

#include <charconv>
#include <stdexcept>

#include "db/text.h"

namespace common {
namespace {

const char* kSection = "SERVER";

// The settings file's keys, then the defaults file's.
class Keys {
  public:
    explicit Keys(const std::filesystem::path& file) {
        if (std::filesystem::exists(file)) file_.emplace(file);
        auto defaults = file.parent_path() / "jdata.defaults.ini";
        if (std::filesystem::exists(defaults)) defaults_.emplace(defaults);
    }
    std::string operator()(const char* key) const {
        for (const auto* settings : {&file_, &defaults_})
            if (*settings)
                if (auto value = (*settings)->get(kSection, key)) return *value;
        return {};
    }

  private:
    std::optional<SettingsFile> file_;
    std::optional<SettingsFile> defaults_;
};

[[noreturn]] void invalid(const char* key, const std::string& value, const char* wanted) {
    throw std::invalid_argument("Settings: " + std::string(kSection) + " " + key + "=" + value +
                                " is not " + wanted);
}

std::optional<int> wholeNumber(std::string_view text) {
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

int count(const Keys& keys, const char* key, int fallback, int least) {
    const std::string text = keys(key);
    if (text.empty()) return fallback;
    auto value = wholeNumber(text);
    if (!value || *value < least)
        invalid(key, text,
                least == 0 ? "a whole number of 0 or more" : "a whole number of 1 or more");
    return *value;
}

bool yesOrNo(const Keys& keys, const char* key) {
    const std::string text = db::asciiLower(keys(key));
    if (text.empty() || text == "no" || text == "false" || text == "0") return false;
    if (text == "yes" || text == "true" || text == "1") return true;
    invalid(key, keys(key), "yes or no");
}

// "hh:mm", 24-hour.
std::optional<int> timeOfDay(const Keys& keys, const char* key) {
    const std::string text = keys(key);
    if (text.empty()) return std::nullopt;
    const size_t colon = text.find(':');
    auto hours = wholeNumber(std::string_view(text).substr(0, colon));
    auto minutes = colon == std::string::npos
                       ? std::nullopt
                       : wholeNumber(std::string_view(text).substr(colon + 1));
    if (!hours || !minutes || *hours < 0 || *hours > 23 || *minutes < 0 || *minutes > 59 ||
        text.size() - colon != 3)
        invalid(key, text, "a time of day as hh:mm");
    return *hours * 60 + *minutes;
}

bool isAddress(const std::string& text) {
    unsigned char bytes[16];
    return inet_pton(AF_INET, text.c_str(), bytes) == 1 ||
           inet_pton(AF_INET6, text.c_str(), bytes) == 1;
}

// IP addresses separated by commas or blanks.
std::vector<std::string> addresses(const Keys& keys, const char* key) {
    const std::string text = keys(key);
    std::vector<std::string> list;
    std::string current;
    for (char c : text + ",") {
        if (c != ',' && c != ' ' && c != '\t') {
            current += c;
        } else if (!current.empty()) {
            if (!isAddress(current)) invalid(key, text, "a list of IP addresses");
            list.push_back(std::exchange(current, {}));
        }
    }
    return list;
}

std::filesystem::path below(const std::filesystem::path& folder, const std::string& path) {
    if (path.empty()) return {};
    return std::filesystem::path(path).is_absolute() ? std::filesystem::path(path) : folder / path;
}

}  // namespace

ServerOptions readServerOptions(const std::filesystem::path& file) {
    const Keys keys(file);
    const auto dataFilesFolder = std::filesystem::absolute(file).parent_path().parent_path();
    ServerOptions options;
    options.tlsCertificate = below(dataFilesFolder, keys("TLS_CERTIFICATE"));
    options.tlsKey = below(dataFilesFolder, keys("TLS_KEY"));
    if (options.tlsCertificate.empty() != options.tlsKey.empty())
        throw std::invalid_argument("Settings: " + std::string(kSection) +
                                    " TLS_CERTIFICATE and TLS_KEY go together");
    options.redirectHttp = yesOrNo(keys, "HTTP_REDIRECT");
    options.backupMinute = timeOfDay(keys, "BACKUP_TIME");
    options.backupKeep = count(keys, "BACKUP_KEEP", options.backupKeep, 1);
    const std::string folder = keys("BACKUP_FOLDER");
    options.backupFolder = below(dataFilesFolder, folder.empty() ? "backup" : folder);
    options.logDays = count(keys, "LOG_DAYS", options.logDays, 0);
    options.trustedProxies = addresses(keys, "TRUSTED_PROXIES");
    options.databaseConnections = count(keys, "DB_CONNECTIONS", options.databaseConnections, 1);
    options.sessionDocuments = count(keys, "SESSION_DOCUMENTS", options.sessionDocuments, 1);
    return options;
}

}  // namespace common
