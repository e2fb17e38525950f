#include "maintenance/server_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace maintenance {

// Opened for reading: a lock file that root made is still one the service's user can lock.
std::optional<ServerLock> ServerLock::take(const std::filesystem::path& dataFilesFolder) {
    const auto file = fileIn(dataFilesFolder);
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
    if (descriptor < 0)
        throw std::runtime_error("Cannot open " + file.string() + ": " + std::strerror(errno));
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return std::nullopt;
    }
    return ServerLock(descriptor);
}

ServerLock::~ServerLock() {
    if (descriptor_ >= 0) ::close(descriptor_);
}

}  // namespace maintenance
