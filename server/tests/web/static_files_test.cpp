// The client's files: types, safety headers, validators, one range at most.
#include <gtest/gtest.h>

#include "support/test_server.h"
#include "web/raw_http.h"

namespace {

using namespace std::chrono_literals;

TEST(StaticFiles, AreServedWithTheirTypeAndTheSafetyHeaders) {
    test::TestServer server;
    server.writeWebFile("app.js", "let a = 1;");
    server.writeWebFile("logo.svg", "<svg/>");
    server.writeWebFile("notes", "plain");
    const std::pair<const char*, const char*> cases[] = {
        {"/", "text/html; charset=utf-8"},
        {"/index.html", "text/html; charset=utf-8"},
        {"/app.js", "text/javascript; charset=utf-8"},
        {"/logo.svg", "image/svg+xml"},
        {"/notes", "application/octet-stream"},
    };
    auto client = server.client();
    for (auto [path, type] : cases) {
        auto answer = client->Get(path);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 200) << path;
        EXPECT_EQ(answer->get_header_value("Content-Type"), type) << path;
        EXPECT_EQ(answer->get_header_value("X-Content-Type-Options"), "nosniff") << path;
        EXPECT_EQ(answer->get_header_value("X-Frame-Options"), "SAMEORIGIN") << path;
        EXPECT_EQ(answer->get_header_value("Cache-Control"), "no-cache") << path;
        EXPECT_FALSE(answer->get_header_value("ETag").empty()) << path;
        EXPECT_FALSE(answer->get_header_value("Last-Modified").empty()) << path;
    }
}

TEST(StaticFiles, NothingOutsideTheWebFolderIsReachable) {
    test::TestServer server;
    std::ofstream(server.module().programFolder() / "secret.txt") << "secret";
    const std::pair<const char*, int> cases[] = {
        {"//etc/passwd", 404},       {"///etc/hostname", 404}, {"/../secret.txt", 400},
        {"/%2e%2e/secret.txt", 400}, {"/assets/", 404},        {"/index.html/", 404},
        {"/%2Fetc%2Fpasswd", 404},
    };
    for (auto [path, status] : cases) {
        test::RawConnection connection(server.port());
        connection.send(test::rawRequest("GET", path));
        auto answer = connection.readAnswer();
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, status) << path;
        EXPECT_EQ(answer->body.find("root:"), std::string::npos) << path;
        EXPECT_EQ(answer->body.find("secret"), std::string::npos) << path;
    }
}

TEST(StaticFiles, AnUnchangedFileIsAnswered304) {
    test::TestServer server;
    auto client = server.client();
    auto first = client->Get("/");
    const std::string etag = first->get_header_value("ETag");
    const std::string modified = first->get_header_value("Last-Modified");
    const struct {
        httplib::Headers headers;
        int status;
    } cases[] = {
        {{{"If-None-Match", etag}}, 304},
        {{{"If-None-Match", "\"other\", W/" + etag}}, 304},
        {{{"If-None-Match", "*"}}, 304},
        {{{"If-None-Match", "\"other\""}}, 200},
        {{{"If-Modified-Since", modified}}, 304},
        {{{"If-Modified-Since", "Thu, 01 Jan 1970 00:00:00 GMT"}}, 200},
        {{{"If-None-Match", "\"other\""}, {"If-Modified-Since", modified}}, 200},
    };
    for (const auto& c : cases) {
        auto answer = client->Get("/", c.headers);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status) << c.headers.begin()->second;
        if (c.status == 304) {
            EXPECT_TRUE(answer->body.empty());
        }
    }
    server.writeWebFile("index.html", "<title>Salary V1.01</title>");
    EXPECT_EQ(client->Get("/", {{"If-None-Match", etag}})->status, 200) << "changed since";
}

TEST(StaticFiles, OneRangeIsHonouredAndNeverMoreThanTheFile) {
    test::TestServer server;
    std::string file(783000, '\0');
    for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<char>('a' + i % 26);
    server.writeWebFile("big.bin", file);
    auto client = server.client();
    const std::string etag = client->Get("/big.bin")->get_header_value("ETag");
    const struct {
        std::string range;
        std::string ifRange;
        int status;
        size_t first, length;
        const char* contentRange;
    } cases[] = {
        {"bytes=0-9", "", 206, 0, 10, "bytes 0-9/783000"},
        {"bytes=782990-", "", 206, 782990, 10, "bytes 782990-782999/783000"},
        {"bytes=-5", "", 206, 782995, 5, "bytes 782995-782999/783000"},
        {"bytes=100-99999999", "", 206, 100, 782900, "bytes 100-782999/783000"},
        {"bytes=783000-", "", 416, 0, 0, "bytes */783000"},
        {"bytes=0-9", etag, 206, 0, 10, "bytes 0-9/783000"},
        {"bytes=0-9", "\"stale\"", 200, 0, 783000, ""},
        {"bytes=0-9,20-29", "", 200, 0, 783000, ""},
    };
    for (const auto& c : cases) {
        httplib::Headers headers{{"Range", c.range}};
        if (!c.ifRange.empty()) headers.emplace("If-Range", c.ifRange);
        auto answer = client->Get("/big.bin", headers);
        ASSERT_TRUE(answer) << c.range;
        EXPECT_EQ(answer->status, c.status) << c.range;
        EXPECT_EQ(answer->get_header_value("Content-Range"), c.contentRange) << c.range;
        if (c.status != 416) {
            EXPECT_EQ(answer->body, file.substr(c.first, c.length)) << c.range;
        }
    }

    // A thousand ranges in one request: the file once, not a thousand times.
    std::string thousand = "bytes=0-";
    for (int i = 1; i < 1000; ++i) thousand += ",0-";
    test::RawConnection connection(server.port());
    connection.send(
        test::rawRequest("GET", "/big.bin", "Range: " + thousand + "\r\nConnection: close\r\n"));
    auto received = connection.bytesUntilClosed(30s);
    ASSERT_TRUE(received);
    EXPECT_LE(*received, file.size() + 1024) << "headers included";
}

}  // namespace
