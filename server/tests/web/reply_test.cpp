// A reply becomes the answer's JSON text, with fields written as text spliced in.
#include "web/reply.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

TEST(ReplyText, RawFieldsJoinTheDataBoxesAndFailure) {
    const struct {
        const char* what;
        json data;
        std::vector<std::pair<std::string, std::string>> raw;
        bool box;
        json expected;
    } cases[] = {
        {"data alone", {{"a", 1}}, {}, false, {{"a", 1}}},
        {"nothing", json::object(), {}, false, json::object()},
        {"a raw field alone", json::object(), {{"rows", "[]"}}, false, {{"rows", json::array()}}},
        {"raw fields beside data",
         {{"a", "ก"}},
         {{"rows", R"([{"code":"01"}])"}, {"n", "2"}},
         false,
         {{"a", "ก"}, {"rows", {{{"code", "01"}}}}, {"n", 2}}},
        {"a raw field in place of data's",
         {{"rows", "old"}, {"b", true}},
         {{"rows", "[1]"}},
         false,
         {{"rows", {1}}, {"b", true}}},
        {"the same raw field twice: the last",
         json::object(),
         {{"rows", "[1]"}, {"rows", "[2]"}},
         false,
         {{"rows", {2}}}},
        {"with a box and failure",
         json::object(),
         {{"rows", "[]"}},
         true,
         {{"rows", json::array()},
          {"failed", true},
          {"messages", {{{"kind", "error"}, {"text", "no"}, {"buttons", {"OK"}}}}}}},
    };
    for (const auto& c : cases) {
        web::Reply reply;
        reply.data = c.data;
        for (const auto& [name, text] : c.raw) reply.rawField(name, text);
        if (c.box) {
            reply.box(web::BoxKind::Error, "no");
            reply.failed = true;
        }
        EXPECT_EQ(json::parse(reply.takeText()), c.expected) << c.what;
    }
}

TEST(ReplyBoxes, BoxesThatOnlyTellJoinInOneOfTheGraverKind) {
    using web::BoxKind;
    web::Reply reply;
    reply.box(BoxKind::Information, "นำเข้าข้อมูลบุคลากรแล้ว 4");
    reply.box(BoxKind::Warning, "แถวที่ 7\r\nบันทึกข้อมูลแล้ว");
    reply.box(BoxKind::Information, "ต่อท้าย");
    reply.box(BoxKind::Confirmation, "ยืนยัน", {"Yes", "No"});
    reply.box(BoxKind::Information, "หลังคำถาม");
    reply.box(BoxKind::Error, "ผิดพลาด");
    ASSERT_EQ(reply.boxes.size(), 4u);
    EXPECT_EQ(reply.boxes[0].kind, BoxKind::Warning);
    EXPECT_EQ(reply.boxes[0].text, "นำเข้าข้อมูลบุคลากรแล้ว 4\r\nแถวที่ 7\r\nบันทึกข้อมูลแล้ว\r\nต่อท้าย");
    EXPECT_EQ(reply.boxes[1].kind, BoxKind::Confirmation);
    EXPECT_EQ(reply.boxes[2].text, "หลังคำถาม");
    EXPECT_EQ(reply.boxes[3].kind, BoxKind::Error) << "an error box stands alone";
}

TEST(ReplyText, BrokenUtf8InDataIsReplacedNotRefused) {
    web::Reply reply;
    reply.data["name"] = "a\xFF";
    EXPECT_EQ(reply.takeText(), "{\"name\":\"a\xEF\xBF\xBD\"}");
}

}  // namespace
