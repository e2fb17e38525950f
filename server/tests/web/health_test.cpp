// GET /api/health for monitors and load balancers: no visit, no session; the version, whether the
// database answers, the sessions open; nothing of the database or the settings.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "common/password.h"
#include "support/ledger_database.h"
#include "support/test_server.h"

namespace {

using nlohmann::json;

json health(const test::TestServer& server, int& status) {
    auto client = server.client();
    client->set_read_timeout(std::chrono::seconds(8));  // less than a driver takes to give up
    auto result = client->Get("/api/health");           // no X-Visit, no cookie
    if (!result) throw std::runtime_error("no answer");
    status = result->status;
    EXPECT_EQ(result->get_header_value("Cache-Control"), "no-store");
    return json::parse(result->body);
}

TEST(Health, AnswersWithoutASessionWithTheVersionTheDatabaseAndTheSessionsOpen) {
    test::LedgerDatabase database(db::Engine::SQLite);
    test::TestServer server;
    server.writeDataFile("etc/jdata.ini", database.settingsFile());
    database.connection().execute(
        "INSERT INTO musr (USRCODE, USRNAME, USRLOG, USRPASS, USRSTS, groupdata) "
        "VALUES ('10001', 'สมศรี', 'user1', :password, '1', '01')",
        {{"password", common::hashPassword("user1")}});
    test::Visit loggedIn(server, "0123456789abcdef0123456789abcdef");
    loggedIn.start();
    loggedIn.postJson("/api/login", {{"username", "user1"}, {"password", "user1"}});
    test::Visit visitor(server, "fedcba9876543210fedcba9876543210");
    visitor.start();

    int status = 0;
    const json answer = health(server, status);
    EXPECT_EQ(status, 200);
    EXPECT_EQ(answer, (json{{"version", server.module().settings().version},
                            {"database", true},
                            {"sessions", 1},
                            {"visitors", 1}}));
    EXPECT_EQ(server.sessions().size(), 2u);  // the call made none
}

TEST(Health, WithoutASettingsFileTheDatabaseIsNotReachable) {
    test::TestServer server;
    int status = 0;
    EXPECT_EQ(health(server, status)["database"], false);
    EXPECT_EQ(status, 503);
}

// A database server that takes the connection and never answers (a hung machine): the call
// answers "no" within its deadline instead of waiting for the driver's own timeout, and says
// nothing of where it looked.
TEST(Health, ADatabaseThatNeverAnswersIsNotReachableWithinTheDeadline) {
    test::TestServer server;
    const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::listen(silent, 8), 0);  // connections are taken by the system, never accepted
    ::getsockname(silent, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string port = std::to_string(ntohs(address.sin_port));
    server.writeDataFile("etc/jdata.ini",
                         "[SECURITY]\nDB_DRIVER=PostgreSQL\nDB_SERVER=127.0.0.1\nDB_NAME="
                         "secret_db\nUSERNAME=u\nPASSWORD=p\nDB_PORT=" +
                             port + "\n");
    int status = 0;
    const json answer = health(server, status);
    EXPECT_EQ(status, 503);
    EXPECT_EQ(answer["database"], false);
    const std::string text = answer.dump();
    for (const std::string& detail : {std::string("secret_db"), port, std::string("127.0.0.1")})
        EXPECT_EQ(text.find(detail), std::string::npos) << detail;
    ::close(silent);  // the waiting check fails at once, and the server can stop
}

}  // namespace
