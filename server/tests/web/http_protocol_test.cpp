// HTTP itself, on a bare connection: pipelining, keep-alive, and requests refused by their head.
#include <gtest/gtest.h>

#include "support/test_server.h"
#include "web/raw_http.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

const std::string kVisit = "X-Visit: 0123456789abcdef0123456789abcdef\r\n";

TEST(HttpProtocol, PipelinedRequestsGetOneAnswerEachInOrder) {
    test::TestServer server;
    server.writeWebFile("a.txt", "first");
    test::RawConnection connection(server.port());
    // An API call (answered from a worker) ahead of files (answered at once) must stay ahead.
    connection.send(test::rawRequest("POST", "/api/session", kVisit) +
                    test::rawRequest("GET", "/a.txt") + test::rawRequest("HEAD", "/a.txt") +
                    test::rawRequest("GET", "/"));
    auto session = connection.readAnswer();
    auto file = connection.readAnswer();
    auto head = connection.readAnswer(10s, true);
    auto page = connection.readAnswer();
    ASSERT_TRUE(session && file && head && page);
    EXPECT_EQ(json::parse(session->body)["title"], "E-service Marisco");
    EXPECT_EQ(file->body, "first");
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->header("content-length"), "5");
    EXPECT_EQ(page->body, "<title>Salary V1.00</title>");
    EXPECT_FALSE(connection.readAnswer(300ms)) << "an answer more than was asked for";
}

TEST(HttpProtocol, ConnectionsCloseWhenTheClientAsks) {
    test::TestServer server;
    const struct {
        std::string request;
        bool keptOpen;
    } cases[] = {
        {test::rawRequest("GET", "/"), true},
        {test::rawRequest("GET", "/", "Connection: close\r\n"), false},
        {"GET / HTTP/1.0\r\n\r\n", false},
        {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true},
    };
    for (const auto& c : cases) {
        test::RawConnection connection(server.port());
        connection.send(c.request);
        auto answer = connection.readAnswer();
        ASSERT_TRUE(answer) << c.request;
        EXPECT_EQ(answer->status, 200);
        EXPECT_EQ(connection.bytesUntilClosed(300ms).has_value(), !c.keptOpen) << c.request;
    }
}

TEST(HttpProtocol, RequestsAreRefusedByTheirHead) {
    test::TestServer server;
    using namespace std::string_literals;
    const struct {
        std::string request;
        int status;
        const char* allow;
        const char* box;  // the API's error box, if any
    } cases[] = {
        {test::rawRequest("GET", "/a%00.html"), 400, "", nullptr},
        {"GET /a\0b HTTP/1.1\r\nHost: x\r\n\r\n"s, 400, "", nullptr},
        {test::rawRequest("GET", "/%2e%2e/%2e%2e/etc/passwd"), 400, "", nullptr},
        {test::rawRequest("GET", "/api/x%00", kVisit), 400, "", "Bad request"},
        {test::rawRequest("GET", "/api/session", kVisit), 405, "POST", "Method not allowed"},
        {test::rawRequest("DELETE", "/api/login", kVisit), 405, "POST", "Method not allowed"},
        {test::rawRequest("POST", "/api/workspace", kVisit), 405, "GET", "Method not allowed"},
        {test::rawRequest("POST", "/index.html"), 405, "GET, HEAD", nullptr},
        {test::rawRequest("PUT", "/"), 405, "GET, HEAD", nullptr},
        {test::rawRequest("GET", "/api/nothing", kVisit), 404, "", "Not found: /api/nothing"},
        {test::rawRequest("GET", "/nothing.js"), 404, "", nullptr},
        {test::rawRequest("GET", "/", "X-Big: " + std::string(20000, 'x') + "\r\n"), 431, "",
         nullptr},
        {"NOT-HTTP\r\n\r\n", 400, "", nullptr},
    };
    for (const auto& c : cases) {
        test::RawConnection connection(server.port());
        connection.send(c.request);
        auto answer = connection.readAnswer();
        ASSERT_TRUE(answer) << c.request.substr(0, 60);
        EXPECT_EQ(answer->status, c.status) << c.request.substr(0, 60);
        EXPECT_EQ(answer->header("allow"), c.allow) << c.request.substr(0, 60);
        if (c.box) {
            EXPECT_EQ(json::parse(answer->body)["messages"][0]["text"], c.box);
        }
    }
}

TEST(HttpProtocol, OversizeBodiesAre413WithTheirOwnTextBeforeTheyAreRead) {
    test::TestServer server;
    test::Visit visit(server);
    visit.start();
    const std::string headers = kVisit + "Cookie: " + visit.cookie() + "\r\n";
    const std::string declared =
        "POST /api/login HTTP/1.1\r\nHost: x\r\n" + headers + "Content-Length: 1048577\r\n\r\n";
    // Chunked: refused at the first chunk that goes over, not after reading it.
    const std::string chunked = "POST /api/login HTTP/1.1\r\nHost: x\r\n" + headers +
                                "Transfer-Encoding: chunked\r\n\r\n2\r\n{}\r\n100000\r\n";
    for (const auto& request : {declared, chunked}) {
        test::RawConnection connection(server.port());
        connection.send(request);
        auto answer = connection.readAnswer(5s);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, 413);
        auto body = json::parse(answer->body);
        EXPECT_EQ(body["failed"], true);
        EXPECT_EQ(body["messages"][0]["text"], "Request is bigger than maximum allowed size");
        EXPECT_TRUE(connection.bytesUntilClosed(5s));
    }
    // Just under the limit is read and handled.
    std::string padded = "{\"username\":\"" + std::string(1048576 - 40, 'u') + "\"}";
    auto handled = visit.client().Post("/api/login", visit.headers(), padded, "application/json");
    ASSERT_TRUE(handled);
    EXPECT_NE(handled->status, 413);
}

TEST(HttpProtocol, ABodyAfterExpectContinueIsInvitedFirst) {
    test::TestServer server;
    test::RawConnection connection(server.port());
    connection.send("POST /api/session HTTP/1.1\r\nHost: x\r\n" + kVisit +
                    "Content-Length: 2\r\nExpect: 100-continue\r\n\r\n");
    auto invitation = connection.readAnswer(5s);
    ASSERT_TRUE(invitation);
    EXPECT_EQ(invitation->status, 100);
    connection.send("{}");
    auto answer = connection.readAnswer(5s);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
}

}  // namespace

namespace {

TEST(HttpProtocol, TheSessionCookieIsFoundAmongOthersInAnyCookieHeader) {
    test::TestServer server;
    // The cancel ends the session each time, so each case starts one of its own.
    for (int split = 0; split < 2; ++split) {
        test::Visit visit(server);
        visit.start();
        const std::string cookies =
            split ? "Cookie: a=1\r\nAccept: */*\r\nCookie: b=2; " + visit.cookie() + "\r\n"
                  : "Cookie: a=1; " + visit.cookie() + "; b=2\r\n";
        test::RawConnection connection(server.port());
        connection.send(test::rawRequest("POST", "/api/login/cancel", kVisit + cookies));
        auto answer = connection.readAnswer();
        ASSERT_TRUE(answer) << cookies;
        EXPECT_EQ(answer->status, 200) << cookies;
        EXPECT_EQ(server.sessions().size(), 0u) << cookies;
    }
}

}  // namespace
