#include "workspace/personnel_export.h"

#include <gtest/gtest.h>

#include "login/login_fixture.h"
#include "support/xlsx_reader.h"

namespace {

using nlohmann::json;

std::vector<std::string> codesOf(const std::vector<const workspace::ExportRow*>& rows) {
    std::vector<std::string> codes;
    for (const auto* row : rows) {
        const auto* code = std::get_if<std::string>(&row->key);
        codes.push_back(code ? *code : "-");
    }
    return codes;
}

TEST(PersonnelExportOrder, KeepsTheGivenKeysInTheirOrder) {
    const std::vector<workspace::ExportRow> rows{
        {{}, {"ไม่มีรหัส"}},
        {"100001", {}},
        {"100002", {}},
        {"100003", {}},
    };
    const struct {
        json order;
        std::vector<std::string> codes;
    } cases[] = {
        {json::array({"100003", "100001"}), {"100003", "100001"}},
        {json::array({"100002", nullptr, "100003"}), {"100002", "-", "100003"}},
        {json::array({"999999", "200001", "100001"}), {"100001"}},  // unknown keys pass
        {json::array({"100001", "100001", nullptr, nullptr}), {"100001", "-"}},
        {json::array({" 100001", "100001 "}), {}},  // codes match exactly
        {json::array(), {}},
        {nullptr, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(codesOf(workspace::rowsInOrder(rows, c.order)), c.codes) << c.order.dump();
}

TEST(PersonnelExportOrder, RefusesAnythingButCodesAndNulls) {
    const std::vector<workspace::ExportRow> rows{{"1", {}}};
    for (const json& order :
         {json("1"), json::array({1}), json::array({json::array({"1"})}), json::object()})
        EXPECT_THROW(workspace::rowsInOrder(rows, order), web::InvalidField) << order.dump();
}

class PersonnelExport : public test::LoginFixture {
  protected:
    void SetUp() override {
        LoginFixture::SetUp();
        if (IsSkipped()) return;
        auto& db = database.connection();
        db.execute("insert into mdep (DEPCODE, DEPNAME) values ('D1', 'กองคลัง')");
        db.execute("insert into SRstatus (stcode, stname) values ('001', 'ปกติ')");
        db.execute("insert into SRposition (pcode, pname) values ('201', 'ลูกจ้างประจำ')");
        addEmployee("100001", "นายสมชาย ใจดี", "01", "1", "1234567890123");
        addEmployee("100002", "=HYPERLINK(\"x\")", "01", "2", std::nullopt);
        addEmployee(std::nullopt, "นางสาวไม่มี รหัส", "01", "3", "3100000000001");
        addEmployee("200001", "นายกลุ่ม สอง", "02", "1", "1111111111111");
        db.execute("update employees set taxid = '3100600109821' where code = '100001'");
    }

    void addEmployee(std::optional<std::string> code, const std::string& name,
                     const std::string& group, const std::string& sortby,
                     std::optional<std::string> idcard) {
        auto value = [](const std::optional<std::string>& text) {
            return text ? db::Value(*text) : db::Value();
        };
        database.connection().execute(
            "insert into employees (code, name, groupdata, sortby, idcard, dept, status, "
            "positionid, salary) values (:code, :name, :grp, :sortby, :idcard, 'D1', '001', "
            "'201', 15000.5)",
            {{"code", value(code)},
             {"name", name},
             {"grp", group},
             {"sortby", sortby},
             {"idcard", value(idcard)}});
    }

    httplib::Result exportOf(test::Visit& visit, const json& order) {
        return visit.post("/api/personnel/export", {{"order", order}});
    }
};

TEST_P(PersonnelExport, SendsTheGroupsRowsInTheGivenOrderAsAWorkbook) {
    test::Visit visit(server);
    visit.start();
    ASSERT_TRUE(logIn(visit, "admin", "admin")["loggedIn"]);

    auto answer = exportOf(visit, json::array({"100002", "200001", nullptr, "100001", "999"}));
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    EXPECT_EQ(answer->get_header_value("Content-Type"),
              "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet; charset=UTF-8");
    EXPECT_EQ(answer->get_header_value("Cache-Control"), "no-store");
    EXPECT_EQ(answer->get_header_value("Content-Disposition"),
              "attachment; filename=\"Export.xlsx\"; filename*=UTF-8''Export.xlsx");

    test::XlsxSheet sheet = test::XlsxFile(answer->body).sheet();
    ASSERT_EQ(sheet.rows.size(), 5u);
    EXPECT_EQ(sheet.texts(0), std::vector<std::string>{"Exported Grid"});
    EXPECT_EQ(sheet.texts(1),
              (std::vector<std::string>{"ลำดับ", "รหัส", "ชื่อ-สกุล", "สถานะ", "ประเภท", " หน่วยงาน",
                                        "บัตรประชาชน", "ที่อยู่", "เลขที่ผู้เสียภาษี"}));
    EXPECT_EQ(sheet.texts(2), (std::vector<std::string>{"2", "100002", "=HYPERLINK(\"x\")", "ปกติ",
                                                        "ลูกจ้างประจำ", "กองคลัง"}));
    EXPECT_EQ(sheet.cell(2, 2)->formula, "");
    EXPECT_EQ(sheet.texts(3), (std::vector<std::string>{"3", "", "นางสาวไม่มี รหัส", "ปกติ",
                                                        "ลูกจ้างประจำ", "กองคลัง", "3100000000001"}));
    EXPECT_EQ(sheet.texts(4),
              (std::vector<std::string>{"1", "100001", "นายสมชาย ใจดี", "ปกติ", "ลูกจ้างประจำ",
                                        "กองคลัง", "1234567890123", "", "3100600109821"}));
    EXPECT_EQ(sheet.cell(4, 6)->type, test::XlsxCell::Type::Text) << "id cards stay text";
    EXPECT_EQ(sheet.cell(4, 8)->type, test::XlsxCell::Type::Text) << "tax numbers stay text";
}

TEST_P(PersonnelExport, AnswersLikeAnyCallWhenItCannotExport) {
    test::Visit visit(server);
    visit.start();
    EXPECT_EQ(exportOf(visit, json::array())->status, 403) << "before the login";
    ASSERT_TRUE(logIn(visit, "admin", "admin")["loggedIn"]);
    auto refused = exportOf(visit, json::array({42}));
    EXPECT_EQ(refused->status, 400);
    EXPECT_NE(refused->body.find("Invalid field order"), std::string::npos) << refused->body;

    auto empty = visit.post("/api/personnel/export");
    ASSERT_EQ(empty->status, 200);
    EXPECT_EQ(test::XlsxFile(empty->body).sheet().rows.size(), 2u) << "no order: no rows";
}

INSTANTIATE_TEST_SUITE_P(Engines, PersonnelExport,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
