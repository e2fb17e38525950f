// Two servers on one PostgreSQL database behind HAProxy, started from the configuration the README
// gives (docs/haproxy.cfg): clerks keep to the server that holds their session, a PDF is fetched
// from the server that made it, and when one server stops its clerks meet the session-ended
// answer and log in again while the other server's clerks notice nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <thread>

#include "support/serving_program.h"
#include "support/two_groups.h"

extern char** environ;

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

// A browser with every cookie it is given: the session's and the proxy's affinity cookie.
class Clerk {
  public:
    explicit Clerk(int port, std::string visit) : client_("127.0.0.1", port), visit_(visit) {
        client_.set_read_timeout(30s);
    }
    httplib::Result post(const std::string& path, const json& body = json::object()) {
        return kept(client_.Post(path, headers(), body.dump(), "application/json"));
    }
    httplib::Result get(const std::string& path) { return kept(client_.Get(path, headers())); }
    json postJson(const std::string& path, const json& body = json::object()) {
        auto answer = post(path, body);
        return answer ? json::parse(answer->body) : json();
    }
    std::string cookie(const std::string& name) const {
        auto it = cookies_.find(name);
        return it == cookies_.end() ? "" : it->second;
    }
    httplib::Headers headers() const {
        std::string cookies;
        for (const auto& [name, value] : cookies_)
            cookies += (cookies.empty() ? "" : "; ") + name + "=" + value;
        httplib::Headers h{{"X-Visit", visit_}};
        if (!cookies.empty()) h.emplace("Cookie", cookies);
        return h;
    }
    void logIn(const std::string& login) {
        auto started = post("/api/session");
        ASSERT_TRUE(started) << "no answer: " << httplib::to_string(started.error());
        auto answer = post("/api/login", {{"username", login}, {"password", login}});
        ASSERT_TRUE(answer) << "no answer: " << httplib::to_string(answer.error());
        EXPECT_EQ(json::parse(answer->body).value("loggedIn", false), true) << answer->body;
    }

  private:
    httplib::Result kept(httplib::Result answer) {
        if (!answer) return answer;
        for (auto [it, end] = answer->headers.equal_range("Set-Cookie"); it != end; ++it) {
            const std::string& line = it->second;
            const auto equals = line.find('='), end_ = line.find(';');
            const std::string name = line.substr(0, equals);
            std::string value = line.substr(equals + 1, end_ - equals - 1);
            if (line.find("Max-Age=0") != std::string::npos)
                cookies_.erase(name);
            else
                cookies_[name] = value;
        }
        return answer;
    }

    httplib::Client client_;
    std::string visit_;
    std::map<std::string, std::string> cookies_;
};

// HAProxy in the foreground, on a configuration file of the test's; what it says goes to
// haproxy.out beside it.
class Proxy {
  public:
    explicit Proxy(const std::filesystem::path& configuration) {
        std::string file = configuration.string();
        const std::string output = (configuration.parent_path() / "haproxy.out").string();
        const char* program =
            std::filesystem::exists("/usr/sbin/haproxy") ? "/usr/sbin/haproxy" : "haproxy";
        char* arguments[] = {const_cast<char*>(program), const_cast<char*>("-f"), file.data(),
                             const_cast<char*>("-db"), nullptr};
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&pid_, program, &actions, nullptr, arguments, environ) != 0) pid_ = 0;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Proxy() {
        if (pid_ == 0) return;
        ::kill(pid_, SIGTERM);
        waitpid(pid_, nullptr, 0);
    }
    bool started() const { return pid_ != 0; }

  private:
    pid_t pid_ = 0;
};

bool haproxyInstalled() {
    return std::filesystem::exists("/usr/sbin/haproxy") ||
           std::system("command -v haproxy >/dev/null") == 0;
}

// A loopback port that nobody listens on now.
int freePort() {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
    ::close(socket);
    return ntohs(address.sin_port);
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    if (at == std::string::npos) throw std::runtime_error("not in the configuration: " + from);
    return text.replace(at, from.size(), to);
}

class TwoServers : public test::TwoGroupsFixture {
  protected:
    void SetUp() override {
        TwoGroupsFixture::SetUp();
        if (IsSkipped()) return;
        if (!haproxyInstalled()) GTEST_SKIP() << "haproxy is not installed";
        for (const char* name : {"one", "two"}) layOut(folder.path() / name);
    }

    void layOut(const std::filesystem::path& program) {
        for (const char* sub : {"files/etc", "files/report", "web", "log", "temp"})
            std::filesystem::create_directories(program / sub);
        std::filesystem::copy_file(SALARY_PROGRAM_FILE, program / "salary");
        std::ofstream(program / "web" / "index.html") << "<title>Salary V1.00</title>";
        std::ofstream(program / "files" / "etc" / "jdata.ini")
            << database.settingsFile() << "[SERVER]\nTRUSTED_PROXIES=127.0.0.1\n";
        std::filesystem::copy_file(std::filesystem::path(SALARY_SHIPPED_TEMPLATES) / "Slip2023.fr3",
                                   program / "files" / "report" / "Slip2023.fr3");
    }

    // The README's configuration with the test's ports, its health checks every 200 ms.
    std::filesystem::path configuration(int proxyPort, int one, int two) {
        std::ifstream in(SALARY_HAPROXY_CONFIG);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        text = replaced(text, "bind 127.0.0.1:8080", "bind 127.0.0.1:" + std::to_string(proxyPort));
        text = replaced(text, "127.0.0.1:8088", "127.0.0.1:" + std::to_string(one));
        text = replaced(text, "127.0.0.1:8089", "127.0.0.1:" + std::to_string(two));
        text = replaced(text, "inter 1s fall 2 rise 2", "inter 200ms fall 1 rise 1");
        const auto file = folder.path() / "haproxy.cfg";
        std::ofstream(file) << text;
        return file;
    }

    test::TempFolder folder;
};

TEST_P(TwoServers, ClerksKeepToTheirServerAndMoveWhenItStops) {
    auto one = std::make_unique<test::ServingProgram>(folder.path() / "one");
    test::ServingProgram two(folder.path() / "two");
    ASSERT_TRUE(one->up() && two.up());
    const int port = freePort();
    Proxy proxy(configuration(port, one->port(), two.port()));
    ASSERT_TRUE(proxy.started());
    for (int i = 0; i < 100 && !httplib::Client("127.0.0.1", port).Get("/"); ++i)
        std::this_thread::sleep_for(50ms);

    // Clerks log in until each server has one; each keeps to its own.
    std::map<std::string, std::unique_ptr<Clerk>> clerks;  // by server
    for (int i = 0; i < 6 && clerks.size() < 2; ++i) {
        auto clerk = std::make_unique<Clerk>(port, std::string(31, 'a') + std::to_string(i));
        clerk->logIn("user1");
        const std::string server = clerk->cookie("SALARY_SERVER");
        ASSERT_FALSE(server.empty()) << "no affinity cookie";
        clerks.emplace(server, std::move(clerk));
    }
    ASSERT_EQ(clerks.size(), 2u);
    Clerk& onOne = *clerks.at("one");
    Clerk& onTwo = *clerks.at("two");
    for (int round = 0; round < 5; ++round)
        for (Clerk* clerk : {&onOne, &onTwo})
            EXPECT_EQ(clerk->get("/api/personnel")->status, 200) << round;

    // A PDF comes from the server that made it; the other knows neither the session nor it.
    const json printed = onOne.postJson(
        "/api/documents/payslip",
        {{"order", {"100001"}}, {"code", "100001"}, {"montid", "202401"}, {"picker", "202401"}});
    ASSERT_TRUE(printed.contains("url")) << printed.dump();
    auto pdf = onOne.get(printed["url"]);
    EXPECT_EQ(pdf->status, 200);
    EXPECT_EQ(pdf->body.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(httplib::Client("127.0.0.1", two.port())
                  .Get(printed["url"].get<std::string>(), onOne.headers())
                  ->status,
              401);

    // Server one stops: its clerk meets the session-ended answer, then logs in again on two;
    // the clerk of server two goes on as before.
    one.reset();
    int status = 200;
    for (int i = 0; i < 50 && status == 200; ++i) {
        status = onOne.get("/api/personnel")->status;
        if (status == 200) std::this_thread::sleep_for(100ms);
    }
    EXPECT_EQ(status, 401);
    onOne.logIn("user1");
    EXPECT_EQ(onOne.cookie("SALARY_SERVER"), "two");
    EXPECT_EQ(onOne.get("/api/personnel")->status, 200);
    for (int round = 0; round < 5; ++round)
        EXPECT_EQ(onTwo.get("/api/personnel")->status, 200) << "noticed nothing";
}

INSTANTIATE_TEST_SUITE_P(Engines, TwoServers, testing::Values(db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
