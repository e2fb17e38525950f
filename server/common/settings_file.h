#pragma once
// The database settings file, files/etc/jdata.ini, section SECURITY. Names are not
// case-sensitive and blanks around values are ignored; a missing key is not the same as an
// empty one. Updates change one key in place and keep the rest of the file.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "db/connection.h"

namespace common {

class SettingsFile {
public:
    // Reads the file; throws std::runtime_error when it cannot be read.
    explicit SettingsFile(std::filesystem::path path);
    ~SettingsFile();
    SettingsFile(SettingsFile&&) noexcept;

    // The key's value in section SECURITY, or nullopt when the key is absent.
    std::optional<std::string> get(const std::string& key) const;
    // Writes the key and saves the file at once; throws std::runtime_error on failure.
    void set(const std::string& key, const std::string& value);

private:
    std::filesystem::path path_;
    struct Ini;
    std::unique_ptr<Ini> ini_;
};

// A port as the file holds it: decimal or 0x hexadecimal; empty or anything else gives 1433.
int parsePort(const std::optional<std::string>& text);

// The connection described by the settings file, each missing key taken from `defaults` (the
// shipped defaults file); DB_NAME of an SQLite database is relative to `dataFilesFolder`.
db::ConnectionSettings connectionSettings(const SettingsFile& file, const SettingsFile* defaults,
                                          const std::filesystem::path& dataFilesFolder);

}  // namespace common
