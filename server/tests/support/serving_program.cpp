#include "support/serving_program.h"

#include <fcntl.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace test {
namespace {

using namespace std::chrono_literals;

// A loopback port that nobody listens on now.
int freePort() {
    int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

pid_t spawn(const std::filesystem::path& folder, int port) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
    environment.push_back("SALARY_TEST_PORT=" + std::to_string(port));
    std::vector<char*> pointers;
    for (auto& variable : environment) pointers.push_back(variable.data());
    pointers.push_back(nullptr);
    const std::string program = (folder / "salary").string();
    const std::string output = (folder / "server.out").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND,
                                     0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    char* arguments[] = {const_cast<char*>(program.c_str()), nullptr};
    pid_t pid = 0;
    const int failed =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, arguments, pointers.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) throw std::runtime_error("cannot start " + program);
    return pid;
}

}  // namespace

ServingProgram::ServingProgram(const std::filesystem::path& folder) {
    const auto until = std::chrono::steady_clock::now() + 10s;
    while (!up_ && std::chrono::steady_clock::now() < until) {
        port_ = freePort();
        pid_ = spawn(folder, port_);
        httplib::Client client("127.0.0.1", port_);
        while (!(up_ = static_cast<bool>(client.Get("/")))) {
            if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
                pid_ = 0;  // ended, its port taken: again on another
                break;
            }
            if (std::chrono::steady_clock::now() >= until) return;  // running, never answering
            std::this_thread::sleep_for(50ms);
        }
    }
}

ServingProgram::~ServingProgram() {
    if (pid_ == 0) return;
    ::kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
}

void ServingProgram::kill() {
    if (pid_ == 0) return;
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
}

}  // namespace test
