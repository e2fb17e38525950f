// The compressed copies the build leaves beside the client's files: the one the browser prefers
// of those it takes, the file itself for a range, and validators of each copy's own.
#include <gtest/gtest.h>

#include "support/test_server.h"
#include "web/raw_http.h"

namespace {

// Copies of their own bytes, so that the answer shows which file was sent.
void writeFiles(const test::TestServer& server) {
    server.writeWebFile("app.js", "let plain = 1;");
    server.writeWebFile("app.js.br", "brotli copy");
    server.writeWebFile("app.js.gz", "gzip copy");
    server.writeWebFile("only-gz.css", "body {}");
    server.writeWebFile("only-gz.css.gz", "gzip css");
}

test::RawAnswer get(const test::TestServer& server, const std::string& path,
                    const std::string& headers) {
    test::RawConnection connection(server.port());
    connection.send(test::rawRequest("GET", path, headers));
    auto answer = connection.readAnswer();
    if (!answer) throw std::runtime_error("no answer to " + path);
    return *answer;
}

TEST(StaticFileCopies, TheBrowserGetsTheCopyItPrefers) {
    test::TestServer server;
    writeFiles(server);
    const struct {
        const char* path;
        const char* acceptEncoding;  // empty: no header
        const char* body;
        const char* encoding;
        const char* type;
    } cases[] = {
        {"/app.js", "gzip, deflate, br", "brotli copy", "br", "text/javascript; charset=utf-8"},
        {"/app.js", "gzip", "gzip copy", "gzip", "text/javascript; charset=utf-8"},
        {"/app.js", "br;q=0, gzip", "gzip copy", "gzip", "text/javascript; charset=utf-8"},
        {"/app.js", "gzip;q=0, br;q=0", "let plain = 1;", "", "text/javascript; charset=utf-8"},
        {"/app.js", "", "let plain = 1;", "", "text/javascript; charset=utf-8"},
        {"/only-gz.css", "br, gzip", "gzip css", "gzip", "text/css; charset=utf-8"},
        {"/only-gz.css", "br", "body {}", "", "text/css; charset=utf-8"},
    };
    for (const auto& c : cases) {
        std::string headers = *c.acceptEncoding
                                  ? std::string("Accept-Encoding: ") + c.acceptEncoding + "\r\n"
                                  : std::string();
        auto answer = get(server, c.path, headers);
        const std::string what = std::string(c.path) + " " + c.acceptEncoding;
        EXPECT_EQ(answer.status, 200) << what;
        EXPECT_EQ(answer.body, c.body) << what;
        EXPECT_EQ(answer.header("content-encoding"), c.encoding) << what;
        EXPECT_EQ(answer.header("content-type"), c.type) << what;
        EXPECT_EQ(answer.header("vary"), "Accept-Encoding") << what;
        EXPECT_EQ(answer.header("cache-control"), "no-cache") << what;
        // Ranges count the file's own bytes: a compressed copy offers none.
        EXPECT_EQ(answer.header("accept-ranges"), *c.encoding ? "" : "bytes") << what;
    }
}

TEST(StaticFileCopies, RangesAndValidatorsStayWithTheFileSent) {
    test::TestServer server;
    writeFiles(server);
    const std::string brotli = "Accept-Encoding: br, gzip\r\n";

    auto part = get(server, "/app.js", brotli + "Range: bytes=4-8\r\n");
    EXPECT_EQ(part.status, 206);
    EXPECT_EQ(part.body, "plain");
    EXPECT_EQ(part.header("content-encoding"), "");
    EXPECT_EQ(part.header("content-range"), "bytes 4-8/14");

    const std::string brotliTag = get(server, "/app.js", brotli).header("etag");
    const std::string plainTag = get(server, "/app.js", "").header("etag");
    ASSERT_FALSE(brotliTag.empty());
    EXPECT_NE(brotliTag, plainTag);
    const struct {
        std::string headers;
        int status;
    } cases[] = {
        {brotli + "If-None-Match: " + brotliTag + "\r\n", 304},
        {"If-None-Match: " + brotliTag + "\r\n", 200},
        {brotli + "If-None-Match: " + plainTag + "\r\n", 200},
    };
    for (const auto& c : cases) {
        auto answer = get(server, "/app.js", c.headers);
        EXPECT_EQ(answer.status, c.status) << c.headers;
        EXPECT_EQ(answer.header("vary"), "Accept-Encoding") << c.headers;
    }
}

}  // namespace
