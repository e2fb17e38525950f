#pragma once
// The real server program, started from a program folder on a loopback port of its own, for the
// tests that need the whole process (a restart, a crash).
#include <sys/types.h>

#include <filesystem>

namespace test {

class ServingProgram {
  public:
    // Starts folder/salary (its output to folder/server.out) and waits, up to ten seconds, until
    // it answers. A port found free may be taken again before the program binds it (as the own
    // port of some outgoing connection): the program then stops at once, and starts again on
    // another.
    explicit ServingProgram(const std::filesystem::path& folder);
    // Stops the program (SIGTERM) and waits for it.
    ~ServingProgram();
    ServingProgram(const ServingProgram&) = delete;
    ServingProgram& operator=(const ServingProgram&) = delete;

    bool up() const { return up_; }
    int port() const { return port_; }
    // Kills it outright, as a crash would.
    void kill();

  private:
    pid_t pid_ = 0;
    int port_ = 0;
    bool up_ = false;
};

}  // namespace test
