#include "admin/settings.h"

#include "common/settings_file.h"

namespace admin {

// Read exactly as the server reads it: keys missing from the file take the values of
// jdata.defaults.ini beside it, and an SQLite file is named relative to files/, the folder that
// holds etc/jdata.ini.
db::ConnectionSettings readSettings(const std::filesystem::path& iniFile) {
    if (!std::filesystem::is_regular_file(iniFile))
        throw std::runtime_error("cannot read the settings file " + iniFile.string());
    auto absolute = std::filesystem::absolute(iniFile);
    auto defaultsPath = absolute.parent_path() / "jdata.defaults.ini";
    std::optional<common::SettingsFile> defaults;
    if (std::filesystem::is_regular_file(defaultsPath)) defaults.emplace(defaultsPath);
    return common::connectionSettings(common::SettingsFile(absolute),
                                      defaults ? &*defaults : nullptr,
                                      absolute.parent_path().parent_path());
}

}  // namespace admin
