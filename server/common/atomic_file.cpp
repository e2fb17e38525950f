#include "common/atomic_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace common {
namespace {

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    // Closes now, so that a failing close (data that did not reach the disk) is seen.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

  private:
    int fd_;
};

[[noreturn]] void fail(const std::string& what, const std::filesystem::path& path) {
    throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(errno));
}

// Read-only is enough for flock, for a process that may not write the lock file. The lock file
// is never removed: a writer waiting on a removed one would exclude no one.
int openLockFile(const std::filesystem::path& path) {
    std::string name = path.string() + ".lock";
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    return fd >= 0 ? fd : ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
}

std::string readAll(int fd, const std::filesystem::path& path) {
    std::string text;
    char buffer[8192];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return text;
        if (n < 0 && errno != EINTR) fail("Cannot read", path);
        if (n > 0) text.append(buffer, static_cast<size_t>(n));
    }
}

void writeAll(int fd, std::string_view text, const std::filesystem::path& path) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno != EINTR) fail("Cannot write", path);
        if (n > 0) text.remove_prefix(static_cast<size_t>(n));
    }
}

// Removes the temporary file unless it was renamed into place.
struct TemporaryFile {
    std::string name;
    bool kept = false;
    ~TemporaryFile() {
        if (!kept) ::unlink(name.c_str());
    }
};

}  // namespace

void rewriteFile(const std::filesystem::path& path,
                 const std::function<std::string(const std::string& current)>& edit) {
    std::filesystem::path target = path;
    if (std::error_code ignored; std::filesystem::is_symlink(path, ignored))
        target = std::filesystem::canonical(path);

    static std::mutex writers;  // flock alone would do, but costs a file per waiting thread
    std::lock_guard inProcess(writers);
    Descriptor lock(openLockFile(target));
    if (lock.get() < 0) fail("Cannot lock", target);
    while (::flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR) fail("Cannot lock", target);

    Descriptor current(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat status {};
    if (current.get() < 0 || ::fstat(current.get(), &status) != 0) fail("Cannot read", target);
    const std::string before = readAll(current.get(), target);
    const std::string after = edit(before);
    if (after == before) return;

    TemporaryFile temporary{target.string() + ".XXXXXX"};
    Descriptor out(::mkostemp(temporary.name.data(), O_CLOEXEC));
    if (out.get() < 0) fail("Cannot write", target);
    writeAll(out.get(), after, target);
    if (::fchmod(out.get(), status.st_mode & 07777) != 0) fail("Cannot write", target);
    // Only root may give a file away; anyone else writes files that are theirs anyway.
    if (::fchown(out.get(), status.st_uid, status.st_gid) != 0 && errno != EPERM)
        fail("Cannot write", target);
    if (::fsync(out.get()) != 0 || !out.close()) fail("Cannot write", target);
    if (::rename(temporary.name.c_str(), target.c_str()) != 0) fail("Cannot replace", target);
    temporary.kept = true;

    // The rename itself lasts only once the folder is on disk too.
    Descriptor folder(::open(target.parent_path().empty() ? "." : target.parent_path().c_str(),
                             O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
}

}  // namespace common
