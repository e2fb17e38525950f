#include "web/download.h"

#include <gtest/gtest.h>

#include "web/mime_types.h"

namespace {

using Disposition = web::Download::Disposition;

TEST(Download, NamesTheFileForEveryBrowserWithoutBreakingTheHeader) {
    const struct {
        Disposition disposition;
        const char* name;
        const char* header;
    } cases[] = {
        {Disposition::Attachment, "report.xlsx",
         "attachment; filename=\"report.xlsx\"; filename*=UTF-8''report.xlsx"},
        {Disposition::Inline, "สลิป 2566.pdf",
         "inline; filename=\"____ 2566.pdf\"; "
         "filename*=UTF-8''%E0%B8%AA%E0%B8%A5%E0%B8%B4%E0%B8%9B%202566.pdf"},
        {Disposition::Attachment, "a\"b%c;d.txt",
         "attachment; filename=\"a_b_c;d.txt\"; filename*=UTF-8''a%22b%25c%3Bd.txt"},
        {Disposition::Attachment, "C:\\photos\\me.png",
         "attachment; filename=\"me.png\"; filename*=UTF-8''me.png"},
        {Disposition::Attachment, "../../etc/pass\r\nwd",
         "attachment; filename=\"passwd\"; filename*=UTF-8''passwd"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(web::contentDisposition(c.disposition, c.name), c.header) << c.name;
}

TEST(Download, TypesFollowTheExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"index.html", "text/html; charset=utf-8"},
        {"assets/app.JS", "text/javascript; charset=utf-8"},
        {"a.css", "text/css; charset=utf-8"},
        {"photo.jpeg", "image/jpeg"},
        {"icon.svg", "image/svg+xml"},
        {"font.woff2", "font/woff2"},
        {"slip.pdf", "application/pdf"},
        {"x.xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"noextension", "application/octet-stream"},
        {"evil.html.exe", "application/octet-stream"},
    };
    for (auto [file, type] : cases) EXPECT_EQ(web::mimeTypeOf(file), type) << file;
}

}  // namespace
