#include <gtest/gtest.h>

#include <future>

#include "support/test_server.h"

namespace {

using namespace std::chrono_literals;

TEST(WebServer, ServesTheClientAndRefusesApiCallsWithoutAVisit) {
    test::TestServer server;
    auto client = server.client();
    auto page = client->Get("/");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("Salary V1.00"), std::string::npos);

    auto noVisit = client->Post("/api/session", "", "application/json");
    ASSERT_TRUE(noVisit);
    EXPECT_EQ(noVisit->status, 403);
    auto badVisit =
        client->Post("/api/session", {{"X-Visit", "../../etc"}}, "", "application/json");
    EXPECT_EQ(badVisit->status, 403);
}

TEST(WebServer, StartingASessionSetsAStrictHttpOnlyCookie) {
    test::TestServer server;
    test::Visit visit(server);
    auto started = visit.start();
    ASSERT_TRUE(started);
    EXPECT_EQ(started->status, 200);
    auto cookie = started->get_header_value("Set-Cookie");
    EXPECT_TRUE(cookie.starts_with("sid_0123456789abcdef0123456789abcdef=")) << cookie;
    EXPECT_NE(cookie.find("HttpOnly"), std::string::npos);
    EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos);
    auto body = nlohmann::json::parse(started->body);
    EXPECT_EQ(body["title"], "E-service Marisco");
    EXPECT_EQ(server.sessions().size(), 1u);

    // A page reload is a new visit: the old session ends with it.
    visit.start();
    EXPECT_EQ(server.sessions().size(), 1u);
}

TEST(WebServer, AnUnknownSessionGetsTheInvalidSessionMessage) {
    test::TestServer server;
    test::Visit visit(server);
    auto result = visit.post("/api/login", {{"username", "admin"}, {"password", "admin"}});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 401);
    EXPECT_EQ(nlohmann::json::parse(result->body)["message"], "session Timeout. กรุณาเข้าใช้งานใหม่");
}

TEST(WebServer, AnIdleSessionEndsAfterTheTimeoutAndNotBefore) {
    test::TestServer server(1500ms);
    test::Visit visit(server);
    visit.start();
    std::this_thread::sleep_for(200ms);
    EXPECT_NE(visit.post("/api/login/cancel")->status, 401) << "still alive before the timeout";

    test::Visit other(server, "ffffffffffffffffffffffffffffffff");
    other.start();
    std::this_thread::sleep_for(2000ms);
    EXPECT_EQ(other.post("/api/settings/show")->status, 401);
    EXPECT_EQ(server.sessions().size(), 0u);
}

TEST(WebServer, MainWindowCallsNeedALogin) {
    test::TestServer server;
    test::Visit visit(server);
    visit.start();
    EXPECT_EQ(visit.get("/api/workspace")->status, 403);
}

TEST(WebServer, CancelEndsTheSession) {
    test::TestServer server;
    test::Visit visit(server);
    visit.start();
    auto cancelled = visit.post("/api/login/cancel");
    ASSERT_EQ(cancelled->status, 200);
    EXPECT_NE(cancelled->get_header_value("Set-Cookie").find("Max-Age=0"), std::string::npos);
    EXPECT_EQ(server.sessions().size(), 0u);
    EXPECT_EQ(visit.post("/api/login", {{"username", "a"}})->status, 401);
}

TEST(WebServer, MalformedBodiesAreRefusedClearly) {
    test::TestServer server;
    test::Visit visit(server);
    visit.start();
    auto result = visit.post("/api/login", nlohmann::json::array({1, 2}));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 400);
    auto body = nlohmann::json::parse(result->body);
    EXPECT_EQ(body["messages"][0]["kind"], "error");

    auto wrongKind = visit.postJson("/api/login", {{"username", 5}, {"password", "x"}});
    EXPECT_EQ(wrongKind["failed"], true);
    EXPECT_EQ(wrongKind["messages"][0]["text"], "Invalid field username");
}

}  // namespace

namespace {

TEST(WebServer, ASecondServerCannotTakeTheSamePort) {
    test::TestServer first;
    app::ServerSettings settings;
    settings.port = static_cast<uint16_t>(first.port());
    app::ServerModule module(std::filesystem::temp_directory_path(), "salary", settings);
    session::SessionStore sessions(settings.sessionTimeout, "/nonexistent");
    web::WebServer second(module, sessions);
    auto listening = std::async(std::launch::async, [&] { return second.listen(); });
    if (listening.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        second.stop();
        FAIL() << "the second server shares the port";
    }
    EXPECT_FALSE(listening.get());
}

}  // namespace
