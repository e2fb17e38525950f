// Behind a reverse proxy on the server itself every client connects from loopback. The proxy's
// X-Forwarded-For is believed only from the proxies the settings trust; a forwarded request is
// never taken as the server's own machine; the address in the log, in musr and in the limits is
// the forwarded client's.
#include <gtest/gtest.h>

#include "login_fixture.h"
#include "web/raw_http.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

const httplib::Headers kFrom = {{"X-Forwarded-For", "203.0.113.7"}};
const httplib::Headers kClaimsLocal = {{"X-Forwarded-For", "127.0.0.1"}};

test::ServerOptions behindProxy(std::vector<std::string> trusted) {
    test::ServerOptions options;
    options.limits.trustedProxies = std::move(trusted);
    options.limits.maxConnectionsPerClient = 4;
    options.limits.maxConnections = 16;
    return options;
}

class BehindProxy : public test::LoginFixture {
  protected:
    void SetUp() override {
        LoginFixture::SetUp();
        for (auto* server : {&proxied, &unproxied}) {
            server->writeDataFile("etc/jdata.ini", database.settingsFile());
            server->writeDataFile("etc/setup.key", "k3y-123\n");
        }
    }
    static json show(test::Visit& visit, const httplib::Headers& from, const char* key = "") {
        auto answer = visit.post("/api/settings/show", {{"setupKey", key}}, from);
        return json::parse(answer->body);
    }
    static std::string logOf(const test::TestServer& server) {
        std::stringstream text;
        for (const auto& file : std::filesystem::directory_iterator(server.module().logFolder()))
            text << std::ifstream(file.path()).rdbuf();
        return text.str();
    }
    static size_t served(const test::TestServer& server, int connections) {
        std::vector<std::unique_ptr<test::RawConnection>> open;
        size_t answered = 0;
        for (int i = 0; i < connections; ++i) {
            open.push_back(std::make_unique<test::RawConnection>(server.port()));
            open.back()->send(test::rawRequest("GET", "/"));
            auto answer = open.back()->readAnswer(2s);
            answered += answer && answer->status == 200 ? 1 : 0;
        }
        return answered;
    }

    // The tests' own client (127.0.0.1) plays the proxy; the other server trusts no one.
    test::TestServer proxied{behindProxy({"127.0.0.1"})};
    test::TestServer unproxied{behindProxy({})};
};

TEST_P(BehindProxy, TheSettingsTabIsNeverOpenToAForwardedClientWithoutTheKey) {
    for (auto* server : {&proxied, &unproxied}) {
        test::Visit visit(*server);
        visit.start();
        EXPECT_EQ(show(visit, {})["shown"], true) << "the server's own machine";
        EXPECT_EQ(show(visit, kFrom)["keyRequired"], true);
        EXPECT_EQ(show(visit, kClaimsLocal)["keyRequired"], true) << "a client that says so";
        EXPECT_EQ(show(visit, {{"Forwarded", "for=127.0.0.1"}})["keyRequired"], true);
        EXPECT_EQ(show(visit, kFrom, "k3y-123")["shown"], true);
    }
}

TEST_P(BehindProxy, TheLogAndTheUserRowNameTheForwardedClientOnlyFromATrustedProxy) {
    for (auto* server : {&proxied, &unproxied}) {
        test::Visit visit(*server);
        visit.start(kFrom);
        visit.post("/api/login", {{"username", "admin"}, {"password", "wrong"}}, kFrom);
        test::Visit again(*server);
        again.start(kFrom);
        auto answer =
            again.post("/api/login", {{"username", "admin"}, {"password", "admin"}}, kFrom);
        EXPECT_EQ(json::parse(answer->body)["loggedIn"], true);
        const std::string client = server == &proxied ? "203.0.113.7" : "127.0.0.1";
        EXPECT_EQ(stampOf("admin").textOrNull("LastIp"), client);
        EXPECT_NE(logOf(*server).find("Login failed ->admin IP:" + client), std::string::npos)
            << logOf(*server);
    }
}

TEST_P(BehindProxy, TheLimitsCountTheForwardedClientNotTheProxy) {
    // Failures from one forwarded client lock that client, not the others behind the proxy.
    const auto attempt = [&](const char* from, int n) {
        test::Visit visit(proxied);
        visit.start();
        return test::boxesOf(json::parse(
            visit
                .post("/api/login", {{"username", "nobody" + std::to_string(n)}, {"password", "x"}},
                      {{"X-Forwarded-For", from}})
                ->body));
    };
    for (int n = 0; n < 20; ++n) attempt("203.0.113.7", n);
    const test::Boxes locked = {{"warning", "เข้าสู่ระบบผิดพลาดหลายครั้ง กรุณารอสักครู่แล้วลองใหม่"}};
    EXPECT_EQ(attempt("203.0.113.7", 20), locked);
    EXPECT_NE(attempt("203.0.113.8", 21), locked);

    // The proxy carries many clients' connections; anyone else has a client's share.
    EXPECT_EQ(served(proxied, 10), 10u);
    EXPECT_EQ(served(unproxied, 10), 4u);
}

INSTANTIATE_TEST_SUITE_P(Engines, BehindProxy, testing::Values(db::Engine::SQLite),
                         db::test::engineName);

}  // namespace
