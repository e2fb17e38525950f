// HTTPS: a certificate and key made here, a login and a list over TLS with a Secure cookie,
// older protocols refused, plain HTTP on the port redirected or closed, and a key that others
// may read refused by the server program with a line in its log.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include "common/password.h"
#include "support/ledger_database.h"
#include "support/test_certificate.h"
#include "support/test_server.h"
#include "web/raw_http.h"
#include "web/tls_client.h"

extern char** environ;

namespace {

using boost::beast::http::verb;
const char* kHttpsVisit = "0123456789abcdef0123456789abcdef";

class Https : public testing::Test {
  protected:
    explicit Https(bool redirect = false) : server(options(certificate, redirect)) {
        server.writeDataFile("etc/jdata.ini", database.settingsFile());
        auto& c = database.connection();
        c.execute(
            "INSERT INTO musr (USRCODE, USRNAME, USRLOG, USRPASS, USRSTS, groupdata) "
            "VALUES ('10001', 'สมศรี ใจดี', 'user1', :password, '1', '01')",
            {{"password", common::hashPassword("user1")}});
        c.execute(
            "INSERT INTO employees (code, name, groupdata) VALUES ('100001', 'นายสมชาย', '01')");
    }

    static test::ServerOptions options(const test::TestCertificate& certificate, bool redirect) {
        test::ServerOptions options;
        options.tls = test::ServerOptions::Tls{certificate.certificate, certificate.key, redirect};
        return options;
    }

    test::TempFolder folder;
    test::TestCertificate certificate{folder.path() / "tls"};
    test::LedgerDatabase database{db::Engine::SQLite};
    test::TestServer server;
};

class HttpsRedirect : public Https {
  protected:
    HttpsRedirect() : Https(true) {}
};

std::string cookieOf(const test::RawAnswer& answer) {
    const std::string cookie = answer.header("set-cookie");
    return cookie.substr(0, cookie.find(';'));
}

TEST_F(Https, ALoginAndAListGoOverTlsWithASecureCookie) {
    test::TlsClient client(server.port());
    const auto started = client.send(verb::post, "/api/session", {{"X-Visit", kHttpsVisit}});
    ASSERT_EQ(started.status, 200);
    EXPECT_NE(started.header("set-cookie").find("; HttpOnly; SameSite=Strict; Secure"),
              std::string::npos)
        << started.header("set-cookie");
    const auto login = client.send(verb::post, "/api/login",
                                   {{"X-Visit", kHttpsVisit}, {"Cookie", cookieOf(started)}},
                                   R"({"username":"user1","password":"user1"})");
    ASSERT_EQ(login.status, 200) << login.body;
    EXPECT_NE(login.header("set-cookie").find("; Secure"), std::string::npos);
    const auto list = client.send(verb::get, "/api/personnel",
                                  {{"X-Visit", kHttpsVisit}, {"Cookie", cookieOf(login)}});
    ASSERT_EQ(list.status, 200);
    EXPECT_NE(list.body.find("นายสมชาย"), std::string::npos) << list.body;
    EXPECT_TRUE(client.protocol() == "TLSv1.3" || client.protocol() == "TLSv1.2");
}

// A client that offers at most TLS 1.1 (and every old cipher) gets no connection; one that
// offers at most 1.2 does.
TEST_F(Https, OnlyTls12AndLaterAreSpoken) {
    for (int newest : {SSL3_VERSION, TLS1_VERSION, TLS1_1_VERSION})
        EXPECT_THROW(test::TlsClient(server.port(), newest), boost::system::system_error)
            << std::hex << newest;
    test::TlsClient client(server.port(), TLS1_2_VERSION);
    EXPECT_EQ(client.protocol(), "TLSv1.2");
    EXPECT_EQ(client.send(verb::get, "/").status, 200);
}

// Without the redirect, plain HTTP on the port is closed unanswered: nothing, a password least
// of all, is served in the clear.
TEST_F(Https, PlainHttpOnTheTlsPortIsClosedUnanswered) {
    test::RawConnection plain(server.port());
    ASSERT_TRUE(plain.send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"));
    EXPECT_EQ(plain.readAnswer(std::chrono::seconds(5)), std::nullopt);
}

TEST_F(HttpsRedirect, PlainHttpIsSentToTheSameAddressOverHttps) {
    const std::string host = "127.0.0.1:" + std::to_string(server.port());
    struct Case {
        std::string request;
        int status;
        std::string location;
    } cases[] = {
        {"GET /assets/app.js?v=2 HTTP/1.1\r\nHost: " + host + "\r\n\r\n", 301,
         "https://" + host + "/assets/app.js?v=2"},
        {"HEAD / HTTP/1.1\r\nHost: salary.office.local\r\n\r\n", 301,
         "https://salary.office.local/"},
        {"POST /api/login HTTP/1.1\r\nHost: " + host +
             "\r\nContent-Type: application/json\r\nContent-Length: 2\r\n\r\n{}",
         308, "https://" + host + "/api/login"},
        {"GET / HTTP/1.1\r\nHost: evil.example/\"><script>\r\n\r\n", 400, ""},
    };
    for (const auto& c : cases) {
        test::RawConnection plain(server.port());
        ASSERT_TRUE(plain.send(c.request));
        auto answer = plain.readAnswer(std::chrono::seconds(5), c.request.starts_with("HEAD"));
        ASSERT_TRUE(answer) << c.request;
        EXPECT_EQ(answer->status, c.status) << c.request;
        EXPECT_EQ(answer->header("location"), c.location) << c.request;
        EXPECT_EQ(answer->header("set-cookie"), "");
    }
    // TLS on the same port is served as ever.
    test::TlsClient client(server.port());
    EXPECT_EQ(client.send(verb::get, "/").status, 200);
}

// The server program itself: a key file readable by others stops the start with a line that
// says so, in its log and on its output; the start gives the configuration error's status.
TEST(HttpsProgram, AKeyReadableByOthersStopsTheStartWithALogLine) {
    test::TempFolder program;
    test::TestCertificate certificate(program.path() / "files" / "etc" / "tls");
    ::chmod(certificate.key.c_str(), 0644);
    std::ofstream(program.path() / "files" / "etc" / "jdata.ini")
        << "[SERVER]\nTLS_CERTIFICATE=etc/tls/server.pem\nTLS_KEY=etc/tls/server.key\n";
    std::filesystem::copy_file(SALARY_PROGRAM_FILE, program.path() / "salary");
    const std::string file = (program.path() / "salary").string();
    char* arguments[] = {const_cast<char*>(file.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string output = (program.path() / "server.out").string();
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, file.c_str(), &actions, nullptr, arguments, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 78);
    std::stringstream log;
    for (const auto& entry : std::filesystem::directory_iterator(program.path() / "log"))
        log << std::ifstream(entry.path()).rdbuf();
    const std::string expected = "[]:The TLS key " + certificate.key.string() +
                                 " is readable by others: refused (chmod o-rwx on it)";
    EXPECT_NE(log.str().find(expected), std::string::npos) << log.str();
}

}  // namespace
