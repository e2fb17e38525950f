// Long JSON answers go gzip-compressed to a browser that takes gzip; short ones stay plain.
#include "web/compressed_json.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "support/test_server.h"

namespace {

using nlohmann::json;

std::string gunzipped(const std::string& bytes) {
    z_stream stream{};
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) throw std::runtime_error("inflateInit2");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    std::string out;
    char piece[16384];
    int result = Z_OK;
    while (result == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(piece);
        stream.avail_out = sizeof piece;
        result = inflate(&stream, Z_NO_FLUSH);
        out.append(piece, sizeof piece - stream.avail_out);
    }
    inflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("not a whole gzip stream");
    return out;
}

test::ServerOptions withFiller() {
    test::ServerOptions options;
    options.routes = [](web::WebServer& web) {
        web.post("/api/test/filler", web::Access::Visitor, [](web::Call& call) {
            call.reply.data["filler"] =
                std::string(static_cast<size_t>(*call.integer("bytes")), 'x');
        });
    };
    return options;
}

TEST(CompressedJson, LongAnswersAreGzippedWhenTheBrowserTakesIt) {
    test::TestServer server(withFiller());
    test::Visit visit(server);
    visit.start();
    visit.client().set_decompress(false);
    const size_t longer = web::kCompressedJsonFrom + 1000, shorter = 500;
    const struct {
        size_t bytes;
        const char* acceptEncoding;
        bool gzipped;
    } cases[] = {
        {longer, "gzip, deflate, br", true},   {longer, "br", false},
        {longer, "gzip;q=0", false},           {longer, "", false},
        {shorter, "gzip, deflate, br", false},
    };
    for (const auto& c : cases) {
        httplib::Headers headers;
        if (*c.acceptEncoding) headers.emplace("Accept-Encoding", c.acceptEncoding);
        auto answer = visit.post("/api/test/filler", {{"bytes", c.bytes}}, headers);
        const std::string what = std::to_string(c.bytes) + " " + c.acceptEncoding;
        ASSERT_TRUE(answer) << what;
        EXPECT_EQ(answer->status, 200) << what;
        EXPECT_EQ(answer->get_header_value("Content-Encoding"), c.gzipped ? "gzip" : "") << what;
        EXPECT_EQ(answer->get_header_value("Vary"), c.bytes == longer ? "Accept-Encoding" : "")
            << what;
        const std::string text = c.gzipped ? gunzipped(answer->body) : answer->body;
        if (c.gzipped) {
            EXPECT_LT(answer->body.size(), c.bytes / 10) << what;
        }
        EXPECT_EQ(json::parse(text)["filler"], std::string(c.bytes, 'x')) << what;
    }
}

}  // namespace
