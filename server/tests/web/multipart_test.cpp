#include "web/multipart.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

TEST(Multipart, ReadsTheBoundaryOfFormDataOnly) {
    const struct {
        const char* contentType;
        const char* boundary;  // nullptr: none
    } cases[] = {
        {"multipart/form-data; boundary=----WebKitFormBoundaryX3", "----WebKitFormBoundaryX3"},
        {"Multipart/Form-Data;boundary=\"a b\"", "a b"},
        {"multipart/form-data; charset=utf-8; boundary=xyz", "xyz"},
        {"multipart/form-data", nullptr},
        {"multipart/form-data; boundary=", nullptr},
        {"multipart/mixed; boundary=xyz", nullptr},
        {"application/json", nullptr},
    };
    for (const auto& c : cases) {
        auto boundary = web::formBoundary(c.contentType);
        if (c.boundary)
            EXPECT_EQ(boundary, c.boundary) << c.contentType;
        else
            EXPECT_FALSE(boundary) << c.contentType;
    }
}

TEST(Multipart, SplitsAFormIntoFieldsAndAFileWithItsBytesIntact) {
    const std::string picture = "\x89PNG\r\n\x1a\n\0\r\n--b\r\nnot a boundary"s;
    const std::string body =
        "preamble\r\n--XyZ\r\n"
        "Content-Disposition: form-data; name=\"code\"\r\n\r\n"
        "00123\r\n--XyZ\r\n"
        "Content-Disposition: form-data; name=\"picture\"; "
        "filename=\"C:\\\\photos\\\\\xE0\xB8\x81.png\"\r\n"
        "Content-Type: image/png\r\n\r\n" +
        picture + "\r\n--XyZ--\r\nepilogue";
    auto parts = web::parseForm(body, "XyZ");
    ASSERT_EQ(parts.size(), 2u);
    EXPECT_EQ(parts[0].name, "code");
    EXPECT_FALSE(parts[0].fileName);
    EXPECT_EQ(parts[0].data, "00123");
    EXPECT_EQ(parts[1].name, "picture");
    EXPECT_EQ(parts[1].fileName, "\xE0\xB8\x81.png");
    EXPECT_EQ(parts[1].contentType, "image/png");
    EXPECT_EQ(parts[1].data, picture);
}

TEST(Multipart, RefusesBodiesThatBreakTheFraming) {
    const std::string bodies[] = {
        "",
        "no boundary at all",
        "--b\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\nx",  // never closed
        "--b\r\nContent-Disposition: form-data; name=\"a\"\r\nx\r\n--b--",
        "--b\r\nContent-Type: text/plain\r\n\r\nx\r\n--b--",
        "--b\r\nContent-Disposition: attachment; name=\"a\"\r\n\r\nx\r\n--b--",
        "--b\r\nContent-Disposition: form-data\r\n\r\nx\r\n--b--",
        "--b\r\nContent-Disposition: form-data; name=\"a\r\n\r\nx\r\n--b--",
        "--bX\r\n\r\n",
    };
    for (const auto& body : bodies)
        EXPECT_THROW(web::parseForm(body, "b"), web::MalformedForm) << body;
}

}  // namespace
