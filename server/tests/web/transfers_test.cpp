// Uploads (multipart, one file, size refused before the body is read) and downloads (files from
// disk or bytes from the handler, named for Thai users, cached only where the route says).
#include <gtest/gtest.h>

#include <atomic>

#include "support/test_server.h"
#include "web/raw_http.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

std::string hex(std::string_view bytes) {
    std::string out;
    for (unsigned char c : bytes)
        out += "0123456789abcdef"[c >> 4], out += "0123456789abcdef"[c & 15];
    return out;
}

class Transfers : public testing::Test {
  protected:
    test::ServerOptions options() {
        test::ServerOptions options;
        options.routes = [this](web::WebServer& web) {
            web.upload(
                "/api/test/upload", web::Access::Visitor,
                [this](web::Call& call) {
                    ++uploads;
                    const auto& file = call.file();
                    call.reply.data = {{"name", file.fileName},
                                       {"type", file.contentType},
                                       {"bytes", hex(file.bytes)},
                                       {"code", call.text("code")}};
                },
                1000);
            web.download(web::Method::Get, "/api/test/slip", web::Access::Visitor,
                         [](web::Call& call) {
                             web::Download slip;
                             slip.fileName = "สลิป " + call.text("month") + ".pdf";
                             slip.bytes = "%PDF-1.4 slip";
                             slip.disposition = web::Download::Disposition::Inline;
                             call.download = std::move(slip);
                         });
            web.download(web::Method::Get, "/api/test/picture", web::Access::Visitor,
                         [this](web::Call& call) {
                             web::Download picture;
                             picture.fileName = "photo.png";
                             picture.file = pictureFile();
                             picture.caching = web::Download::Caching::Revalidate;
                             call.download = std::move(picture);
                         });
            web.download(web::Method::Post, "/api/test/export", web::Access::Visitor,
                         [this](web::Call& call) {
                             if (call.text("refuse") == "yes")
                                 call.reply.refuse(web::BoxKind::Warning, "no rows");
                             web::Download sheet;
                             sheet.fileName = "export.xlsx";
                             sheet.bytes = std::to_string(++exports);
                             call.download = std::move(sheet);
                         });
        };
        return options;
    }

    std::filesystem::path pictureFile() const { return server.module().tempFolder() / "p.png"; }

    std::atomic<int> uploads = 0;
    std::atomic<int> exports = 0;
    test::TestServer server{options()};
};

TEST_F(Transfers, AnUploadGivesItsHandlerTheFileAndTheFields) {
    test::Visit visit(server);
    visit.start();
    const std::string png("\x89PNG\r\n\x1a\n\0\0", 10);
    httplib::MultipartFormDataItems form = {{"code", "00123", "", ""},
                                            {"picture", png, "รูป.png", "image/png"}};
    auto answer = visit.client().Post("/api/test/upload", visit.headers(), form);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200) << answer->body;
    auto body = json::parse(answer->body);
    EXPECT_EQ(body["name"], "รูป.png");
    EXPECT_EQ(body["type"], "image/png");
    EXPECT_EQ(body["bytes"], hex(png));
    EXPECT_EQ(body["code"], "00123");
}

TEST_F(Transfers, AnUploadThatIsNotOneFileIsRefused) {
    test::Visit visit(server);
    visit.start();
    const struct {
        httplib::MultipartFormDataItems form;
        int status;
        const char* text;
    } cases[] = {
        {{{"code", "1", "", ""}}, 400, "No file in the upload"},
        {{{"a", "x", "a.png", "image/png"}, {"b", "y", "b.png", "image/png"}},
         400,
         "Only one file can be uploaded at a time"},
        {{{"a", std::string(1001, 'x'), "a.png", "image/png"}},
         413,
         "File is bigger than maximum allowed size"},
    };
    for (const auto& c : cases) {
        auto answer = visit.client().Post("/api/test/upload", visit.headers(), c.form);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status) << c.text;
        EXPECT_EQ(json::parse(answer->body)["messages"][0]["text"], c.text);
    }
    auto notAForm = visit.post("/api/test/upload", {{"a", 1}});
    EXPECT_EQ(notAForm->status, 400);
    EXPECT_EQ(json::parse(notAForm->body)["messages"][0]["text"], "Invalid upload");
    EXPECT_EQ(uploads, 0);
}

TEST_F(Transfers, AnOversizeUploadIsRefusedFromItsLengthBeforeItsBodyIsSent) {
    test::Visit visit(server);
    visit.start();
    const std::string head =
        "POST /api/test/upload HTTP/1.1\r\nHost: x\r\nX-Visit: " + std::string(32, '0') +
        "\r\nContent-Type: multipart/form-data; boundary=b\r\nContent-Length: 5000000\r\n";
    for (const char* expect : {"", "Expect: 100-continue\r\n"}) {
        test::RawConnection connection(server.port());
        connection.send(head + expect + "\r\n");  // and not a byte of the body
        auto answer = connection.readAnswer(5s);
        ASSERT_TRUE(answer) << expect;
        EXPECT_EQ(answer->status, 413) << expect;
        EXPECT_EQ(json::parse(answer->body)["messages"][0]["text"],
                  "File is bigger than maximum allowed size");
        EXPECT_TRUE(connection.bytesUntilClosed(5s)) << "the rest of the body is not waited for";
    }
    EXPECT_EQ(uploads, 0);
}

TEST_F(Transfers, AGeneratedDocumentIsNamedForEveryBrowserAndNeverStored) {
    test::Visit visit(server);
    visit.start();
    // Raw, because the test's HTTP library would decode the header's escapes.
    test::RawConnection connection(server.port());
    connection.send(test::rawRequest(
        "GET", "/api/test/slip?month=256606",
        "X-Visit: 0123456789abcdef0123456789abcdef\r\nCookie: " + visit.cookie() + "\r\n"));
    auto slip = connection.readAnswer();
    ASSERT_TRUE(slip);
    EXPECT_EQ(slip->status, 200);
    EXPECT_EQ(slip->body, "%PDF-1.4 slip");
    EXPECT_EQ(slip->header("content-type"), "application/pdf");
    EXPECT_EQ(slip->header("cache-control"), "no-store");
    EXPECT_EQ(slip->header("content-disposition"),
              "inline; filename=\"____ 256606.pdf\"; "
              "filename*=UTF-8''%E0%B8%AA%E0%B8%A5%E0%B8%B4%E0%B8%9B%20256606.pdf");
    EXPECT_EQ(slip->header("etag"), "");
}

TEST_F(Transfers, ACacheableFileIsRevalidatedAndServedInRanges) {
    test::Visit visit(server);
    visit.start();
    std::ofstream(pictureFile(), std::ios::binary) << "0123456789";
    auto picture = visit.get("/api/test/picture");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->body, "0123456789");
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(picture->get_header_value("Cache-Control"), "private, no-cache");
    const std::string etag = picture->get_header_value("ETag");
    ASSERT_FALSE(etag.empty());

    auto headers = visit.headers();
    headers.emplace("If-None-Match", etag);
    EXPECT_EQ(visit.client().Get("/api/test/picture", headers)->status, 304);
    headers.erase("If-None-Match");
    headers.emplace("Range", "bytes=2-4");
    auto part = visit.client().Get("/api/test/picture", headers);
    EXPECT_EQ(part->status, 206);
    EXPECT_EQ(part->body, "234");

    std::filesystem::remove(pictureFile());
    auto gone = visit.get("/api/test/picture");
    EXPECT_EQ(gone->status, 404);
    EXPECT_EQ(json::parse(gone->body)["failed"], true);
}

TEST_F(Transfers, ADownloadThatFailsAnswersWithItsBoxesAndIsNeverRemembered) {
    test::Visit visit(server);
    visit.start();
    auto refused = visit.post("/api/test/export", {{"refuse", "yes"}});
    EXPECT_EQ(refused->get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(json::parse(refused->body)["messages"][0]["text"], "no rows");

    // A download only reads: sent again with its request id, it is made again.
    const httplib::Headers id{{"X-Request-Id", std::string(32, 'e')}};
    auto first = visit.post("/api/test/export", json::object(), id);
    auto again = visit.post("/api/test/export", json::object(), id);
    EXPECT_EQ(first->body, "1");
    EXPECT_EQ(again->body, "2");
    EXPECT_NE(first->get_header_value("Content-Disposition").find("attachment"), std::string::npos);
}

}  // namespace
