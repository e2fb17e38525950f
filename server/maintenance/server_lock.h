#pragma once
// One server a data-files folder: the server holds an exclusive lock on files/salary.lock while
// it runs. A restore of the database takes the same lock, so that it refuses while the server
// runs, and a server does not start in the middle of one. The lock goes with the process, however
// it ends.
#include <filesystem>
#include <optional>
#include <utility>

namespace maintenance {

class ServerLock {
  public:
    // Nothing when another process (or another lock of this one) holds it; throws
    // std::runtime_error when the lock file cannot be opened.
    static std::optional<ServerLock> take(const std::filesystem::path& dataFilesFolder);
    static std::filesystem::path fileIn(const std::filesystem::path& dataFilesFolder) {
        return dataFilesFolder / "salary.lock";
    }

    ServerLock(ServerLock&& other) noexcept : descriptor_(other.descriptor_) {
        other.descriptor_ = -1;
    }
    ServerLock& operator=(ServerLock&& other) noexcept {
        std::swap(descriptor_, other.descriptor_);
        return *this;
    }
    ~ServerLock();

  private:
    explicit ServerLock(int descriptor) : descriptor_(descriptor) {}
    int descriptor_;
};

}  // namespace maintenance
