#pragma once
// The database settings file, files/etc/jdata.ini: the connection in section SECURITY, the
// organisation that documents name in section ORGANISATION. Names are not
// case-sensitive and blanks around values are ignored; a missing key is not the same as an
// empty one. Updates change the keys' lines in place, keep every other byte of the file and
// replace the file whole, so that readers never see half of one (common/ini_writer.h,
// common/atomic_file.h).
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "common/ini_writer.h"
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
    // The key's value in another section, e.g. ORGANISATION, read the same way.
    std::optional<std::string> get(const std::string& section, const std::string& key) const;
    // Writes the keys and saves the file at once, in one replacement of the file; throws
    // std::invalid_argument for a value with a line break or control character and
    // std::runtime_error when the file cannot be written. Nothing is written then.
    void update(const IniValues& values);
    void set(const std::string& key, const std::string& value) { update({{key, value}}); }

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
