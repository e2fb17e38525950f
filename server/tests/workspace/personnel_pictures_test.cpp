// Employees' pictures: the three upload modes, the type check and size cap, and the download.
#include <gtest/gtest.h>

#include "admin/pictures.h"
#include "support/two_groups.h"
#include "workspace/image_types.h"

namespace {

using namespace std::string_literals;
using nlohmann::json;

const std::string kPng = "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s + std::string(40, '\x01');

class PersonnelPictures : public test::TwoGroupsFixture {
  protected:
    httplib::Result upload(test::Visit& visit, const std::string& mode,
                           std::optional<std::string> key, const std::string& bytes) {
        httplib::MultipartFormDataItems form = {{"mode", mode, "", ""},
                                                {"picture", bytes, "photo.png", "image/png"}};
        if (key) form.push_back({"key", *key, "", ""});
        // A picture stored at once names the version the browser read, as a save does.
        if (mode == "save")
            form.push_back(
                {"rowver", std::to_string(employeeVersion(key ? json(*key) : json())), "", ""});
        return visit.client().Post("/api/personnel/picture", visit.headers(), form);
    }
    json uploadJson(test::Visit& visit, const std::string& mode, std::optional<std::string> key,
                    const std::string& bytes) {
        auto answer = upload(visit, mode, std::move(key), bytes);
        return answer ? json::parse(answer->body) : json();
    }
    std::optional<std::string> picture(const std::string& code) {
        auto rows = database.connection()
                        .query("SELECT picture FROM employees WHERE code = :code", {{"code", code}})
                        .rows;
        if (rows.empty() || rows[0].isNull("picture")) return std::nullopt;
        auto bytes = rows[0].bytes("picture");
        return std::string(bytes.begin(), bytes.end());
    }
};

TEST(ImageTypes, KnowsTheCommonFormatsByTheirFirstBytes) {
    std::string bmp = "BM" + std::string(12, '\0') + "\x28\0\0\0"s + std::string(8, '\0');
    db::Bytes demo = admin::portrait(1, 2, 3);  // the demo data's pictures
    const struct {
        std::string bytes;
        const char* type;  // null: not an image
    } cases[] = {
        {"\xFF\xD8\xFF\xE0rest"s, "image/jpeg"},
        {kPng, "image/png"},
        {"GIF89a..."s, "image/gif"},
        {"GIF87a..."s, "image/gif"},
        {bmp, "image/bmp"},
        {std::string(demo.begin(), demo.end()), "image/bmp"},
        {"RIFF\x10\0\0\0WEBPVP8 "s, "image/webp"},
        {"BM is where this text starts"s, nullptr},
        {"RIFF\x10\0\0\0WAVEfmt "s, nullptr},
        {"\x89PNG"s, nullptr},
        {"", nullptr},
        {"<svg xmlns='http://www.w3.org/2000/svg'/>", nullptr},
    };
    for (const auto& c : cases) {
        auto type = workspace::imageTypeOf(c.bytes);
        if (c.type)
            EXPECT_TRUE(type && std::string(type->contentType) == c.type) << c.type;
        else
            EXPECT_FALSE(type) << c.bytes;
    }
}

TEST_P(PersonnelPictures, SaveModeStoresAtOnceAndTheDownloadRevalidates) {
    auto visit = loggedIn("user1");
    auto answer = uploadJson(visit, "save", "100002", kPng);
    EXPECT_EQ(answer["row"]["hasPicture"], true) << answer.dump();
    EXPECT_EQ(picture("100002"), kPng);

    auto download = visit.get("/api/personnel/picture?code=100002&v=1");
    ASSERT_EQ(download->status, 200);
    EXPECT_EQ(download->body, kPng);
    EXPECT_EQ(download->get_header_value("Content-Type"), "image/png");
    EXPECT_EQ(download->get_header_value("Cache-Control"), "private, no-cache");
    EXPECT_TRUE(download->get_header_value("Content-Disposition").starts_with("inline;"));
    std::string etag = download->get_header_value("ETag");
    ASSERT_FALSE(etag.empty());
    auto headers = visit.headers();
    headers.emplace("If-None-Match", etag);
    EXPECT_EQ(visit.client().Get("/api/personnel/picture?code=100002&v=1", headers)->status, 304);

    uploadJson(visit, "save", "100002", "GIF89a-another");
    auto changed = visit.get("/api/personnel/picture?code=100002&v=2");
    EXPECT_EQ(changed->get_header_value("Content-Type"), "image/gif");
    EXPECT_NE(changed->get_header_value("ETag"), etag);
}

TEST_P(PersonnelPictures, PendingPicturesWaitForTheRecordsSave) {
    auto visit = loggedIn("user1");
    EXPECT_EQ(uploadJson(visit, "pending", std::nullopt, kPng), json::object());
    EXPECT_FALSE(picture("100001"));
    auto saved = visit.postJson("/api/personnel/save", {{"key", "100001"},
                                                        {"inserting", false},
                                                        {"rowver", 0},
                                                        {"values", json::object()},
                                                        {"pendingPicture", true}});
    EXPECT_EQ(saved["row"]["hasPicture"], true) << saved.dump();
    EXPECT_EQ(picture("100001"), kPng);

    // A save without it drops the held picture.
    uploadJson(visit, "pending", std::nullopt, "GIF87a-held");
    visit.postJson("/api/personnel/save", {{"key", "100004"},
                                           {"rowver", employeeVersion("100004")},
                                           {"values", {{"name", "x"}}},
                                           {"pendingPicture", false}});
    visit.postJson("/api/personnel/save", {{"key", "100004"},
                                           {"rowver", employeeVersion("100004")},
                                           {"values", {{"name", "y"}}},
                                           {"pendingPicture", true}});
    EXPECT_FALSE(picture("100004"));

    // An insert takes it too.
    uploadJson(visit, "pending", std::nullopt, kPng);
    saved = visit.postJson("/api/personnel/save", {{"key", nullptr},
                                                   {"inserting", true},
                                                   {"values", {{"code", "100040"}}},
                                                   {"pendingPicture", true}});
    EXPECT_EQ(saved["row"]["hasPicture"], true) << saved.dump();
}

TEST_P(PersonnelPictures, CreateModeMakesAnEmployeeOfTheGroupWithOnlyThePicture) {
    auto visit = loggedIn("user2");
    auto answer = uploadJson(visit, "create", std::nullopt, kPng);
    const auto& row = answer["row"];
    EXPECT_TRUE(row["code"].is_null()) << answer.dump();
    EXPECT_EQ(row["groupdata"], "02");
    EXPECT_EQ(row["status"], "001");
    EXPECT_EQ(row["hasPicture"], true);
    EXPECT_TRUE(row["name"].is_null());
}

TEST_P(PersonnelPictures, RefusesWhatIsNoPictureTooBigOrAnotherGroups) {
    auto user1 = loggedIn("user1");
    auto user2 = loggedIn("user2");
    auto answer = uploadJson(user1, "save", "100002", "just some text");
    EXPECT_EQ(answer["failed"], true);
    EXPECT_EQ(test::boxesIn(answer),
              (std::vector<std::pair<std::string, std::string>>{{"warning", "ไฟล์ที่เลือกไม่ใช่รูปภาพ"}}));
    EXPECT_FALSE(picture("100002"));

    auto big = upload(user1, "save", "100002", "GIF89a" + std::string(4 * 1024 * 1024, 'x'));
    EXPECT_EQ(big->status, 413);
    EXPECT_EQ(json::parse(big->body)["messages"][0]["text"],
              "File is bigger than maximum allowed size");
    EXPECT_FALSE(picture("100002"));
    // Just under the cap goes through.
    auto fits =
        uploadJson(user1, "save", "100002", "GIF89a" + std::string(4 * 1024 * 1024 - 6, 'x'));
    EXPECT_EQ(fits["row"]["hasPicture"], true);

    EXPECT_EQ(upload(user2, "save", "100001", kPng)->status, 403);
    EXPECT_FALSE(picture("100001"));
    EXPECT_EQ(user2.get("/api/personnel/picture?code=100002")->status, 403);
    auto none = json::parse(user1.get("/api/personnel/picture?code=100003")->body);
    EXPECT_EQ(none["failed"], true);
    EXPECT_EQ(test::boxesIn(none),
              (std::vector<std::pair<std::string, std::string>>{{"warning", "ไม่พบรูปภาพ"}}));
    EXPECT_EQ(upload(user1, "replace", "100002", kPng)->status, 400);
}

INSTANTIATE_TEST_SUITE_P(Engines, PersonnelPictures,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
