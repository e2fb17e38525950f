// The real server program, started over the cache folders an earlier run left behind (a crash
// leaves its sessions' PDFs): they are gone before it serves.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "support/free_port.h"
#include "support/temp_folder.h"

// Builds a throwaway installation in a temporary folder, with a leftover session file, a start
// page and a copy of the server program, then runs it as a child process and polls it over HTTP.
// The leftover is checked only after the first answer, because it has to be gone by the time the
// server serves.
extern char** environ;

namespace {

TEST(DocumentsStartup, TheServerRemovesEarlierSessionsFilesBeforeItServes) {
    test::TempFolder folder;
    const auto left = folder.path() / "temp" / "sessions" / "0123456789abcdef0123456789abcdef";
    std::filesystem::create_directories(left);
    std::ofstream(left / "0123456789abcdef0123456789abcdef.pdf") << "%PDF-1.5";
    std::filesystem::create_directories(folder.path() / "web");
    std::ofstream(folder.path() / "web" / "index.html") << "<title>start</title>";
    std::filesystem::copy_file(SALARY_PROGRAM_FILE, folder.path() / "salary");

    const int port = test::freePort();
    std::vector<std::string> environment;
    // posix_spawn takes the whole environment at once, so the child gets a copy of ours plus the
    // port. The list must be complete before pointers into it are taken: growing the vector would
    // move the strings.
    for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
    environment.push_back("SALARY_TEST_PORT=" + std::to_string(port));
    std::vector<char*> pointers;
    for (auto& variable : environment) pointers.push_back(variable.data());
    pointers.push_back(nullptr);
    const std::string program = (folder.path() / "salary").string();
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program.c_str(), nullptr, nullptr, arguments, pointers.data()), 0);
    // Ends and reaps the child even when an ASSERT leaves the test early.
    struct Stopper {
        pid_t pid;
        ~Stopper() {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    } stopper{pid};

    httplib::Client client("127.0.0.1", port);
    bool up = false;
    // At most 200 tries with 50 ms between them, about 10 seconds of waiting.
    for (int tries = 0; tries < 200 && !up; ++tries) {
        up = static_cast<bool>(client.Get("/"));
        if (!up) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(up);
    EXPECT_FALSE(std::filesystem::exists(left));
}

}  // namespace
