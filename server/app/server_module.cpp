#include "app/server_module.h"

namespace app {

ServerModule::ServerModule(std::filesystem::path programFolder, std::string programName,
                           ServerSettings settings)
    : programFolder_(std::move(programFolder)),
      settings_(std::move(settings)),
      log_(programFolder_ / "log", std::move(programName)) {}

void ServerModule::prepareFolders() const {
    for (const auto& folder : {tempFolder(), dataFilesFolder(), logFolder()}) {
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error || !std::filesystem::is_directory(folder))
            throw StartupError("Cannot create folder " + folder.string() +
                               (error ? ": " + error.message() : std::string()));
    }
}

}  // namespace app
