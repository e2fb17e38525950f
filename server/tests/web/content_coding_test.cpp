// Which compressed form a browser's Accept-Encoding takes, most wanted first.
#include "web/content_coding.h"

#include <gtest/gtest.h>

namespace {

using web::Coding;

TEST(ContentCoding, FollowsTheHeadersChoiceAndItsWeights) {
    const Coding br = Coding::Brotli, gzip = Coding::Gzip;
    const struct {
        const char* header;
        std::vector<Coding> accepted;
    } cases[] = {
        {"", {}},
        {"gzip, deflate, br, zstd", {br, gzip}},
        {"gzip, deflate", {gzip}},
        {"br", {br}},
        {"identity", {}},
        {"BR ,  X-GZIP", {br, gzip}},
        {"br;q=0, gzip", {gzip}},
        {"gzip;q=0", {}},
        {"br; q=0.000, gzip;q=0.001", {gzip}},
        {"gzip;q=1.0, br;q=0.5", {gzip, br}},
        {"gzip;q=0.5, br;q=0.5", {br, gzip}},
        {"*", {br, gzip}},
        {"*;q=0", {}},
        {"gzip, *;q=0", {gzip}},
        {"br;q=0, *", {gzip}},
        {"br;q=2, gzip;q=x", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(web::acceptedCodings(c.header), c.accepted) << c.header;
}

}  // namespace
