// The change history list: only the session group's records, newest first, narrowed on the
// server; a database without the table answers its message instead.
#include "history/history_list.h"

#include <gtest/gtest.h>

#include <map>

#include "../ledger/payment_fixture.h"
#include "history/values_text.h"

namespace history_list_test {

using nlohmann::json;

struct Record {
    const char* name;
    db::DateTime changed;
    const char* user;
    const char* group;
    const char* action;
    std::optional<std::string> key;
    std::optional<std::string> montid;
    std::optional<std::string> before;
    std::optional<std::string> after;
};

class HistoryList : public test::PaymentFixture {
  protected:
    void SetUp() override {
        PaymentFixture::SetUp();
        if (IsSkipped()) return;
        const std::string stored = std::to_string(addPayment("202507", "100002", "102", "5"));
        const std::string inserted =
            R"({"code":"100001","lcode":"101","money":"1000","montid":"202507"})";
        const Record records[] = {
            // A payment added, then edited: the edit names no code, its insert does.
            {"added",
             {2025, 7, 1, 8, 0, 0},
             "10001",
             "01",
             "payment.save",
             "900001",
             "202507",
             std::nullopt,
             inserted},
            {"edited",
             {2025, 7, 2, 8, 0, 0},
             "10001",
             "01",
             "payment.save",
             "900001",
             "202507",
             R"({"money":"1000"})",
             R"({"money":"1200.5"})"},
            {"item",
             {2025, 7, 3, 8, 0, 0},
             "83527",
             "01",
             "item.save",
             "102",
             std::nullopt,
             R"({"lname":"ก"})",
             R"({"lname":"ข"})"},
            {"employee",
             {2025, 7, 4, 8, 0, 0},
             "10001",
             "01",
             "employee.save",
             "100002",
             std::nullopt,
             R"({"name":"ก"})",
             R"({"name":"ข"})"},
            {"june",
             {2025, 6, 30, 23, 59, 59},
             "10001",
             "01",
             "employee.save",
             "100001",
             std::nullopt,
             R"({"name":"ก"})",
             R"({"name":"ข"})"},
            {"theirs",
             {2025, 7, 5, 8, 0, 0},
             "20001",
             "02",
             "payment.delete",
             "900002",
             "202507",
             R"({"code":"200001","lcode":"101","money":"70","montid":"202507"})",
             std::nullopt},
            // Another group's employee record under a code that group "01" has as well.
            {"theirEmployee",
             {2025, 7, 5, 9, 0, 0},
             "20001",
             "02",
             "employee.save",
             "100001",
             std::nullopt,
             R"({"name":"ก"})",
             R"({"name":"ข"})"},
            {"august",
             {2025, 8, 1, 0, 0, 0},
             "10001",
             "01",
             "employee.save",
             "100001",
             std::nullopt,
             R"({"name":"ก"})",
             R"({"name":"ข"})"},
            // An edit of a payment that has no other record: its codes are the stored row's.
            {"storedEdit",
             {2025, 7, 6, 8, 0, 0},
             "10001",
             "01",
             "payment.save",
             stored,
             "202507",
             R"({"money":"4"})",
             R"({"money":"5"})"},
            {"copy",
             {2025, 7, 7, 8, 0, 0},
             "10001",
             "01",
             "bulk.copy",
             "102",
             "202507",
             std::nullopt,
             R"({"copied":3,"from":"202506","lcode":"102","to":"202507"})"},
            {"juneRow",
             {2025, 7, 8, 8, 0, 0},
             "10001",
             "01",
             "payment.save",
             "900003",
             "202506",
             std::nullopt,
             R"({"code":"100001","lcode":"101","money":"1","montid":"202506"})"},
        };
        for (const Record& r : records) ids[r.name] = add(r);
    }

    int64_t add(const Record& r) {
        auto value = [](const std::optional<std::string>& text) {
            return text ? db::Value(*text) : db::Value();
        };
        return database.connection().insertReturningId(
            "INSERT INTO changelog (changed, usercode, username, clientip, groupdata, action, "
            "rowkey, montid, oldvalues, newvalues) VALUES (:changed, :usercode, :username, "
            "'127.0.0.1', :groupdata, :action, :rowkey, :montid, :oldvalues, :newvalues)",
            {{"changed", r.changed},
             {"usercode", std::string(r.user)},
             {"username", std::string("ผู้ใช้ ") + r.user},
             {"groupdata", std::string(r.group)},
             {"action", std::string(r.action)},
             {"rowkey", value(r.key)},
             {"montid", value(r.montid)},
             {"oldvalues", value(r.before)},
             {"newvalues", value(r.after)}});
    }

    std::vector<int64_t> named(std::initializer_list<const char*> names) {
        std::vector<int64_t> out;
        for (const char* name : names) out.push_back(ids.at(name));
        return out;
    }

    std::map<std::string, int64_t> ids;
};

TEST_P(HistoryList, TheGroupsRecordsOfTheMonthNewestFirstNarrowedByEachFilter) {
    auto user1 = loggedIn("user1");
    auto user2 = loggedIn("user2");
    const struct {
        const char* what;
        test::Visit& visit;
        const char* query;
        std::vector<int64_t> expected;
    } cases[] = {
        {"the month, with the changes without a month made in it", user1, "montid=202507",
         named({"copy", "storedEdit", "employee", "item", "edited", "added"})},
        {"the month in the Buddhist era", user1, "montid=256807",
         named({"copy", "storedEdit", "employee", "item", "edited", "added"})},
        {"a group sent by the browser changes nothing", user1, "montid=202507&groupdata=02",
         named({"copy", "storedEdit", "employee", "item", "edited", "added"})},
        {"the month before, to its last second", user1, "montid=202506",
         named({"juneRow", "june"})},
        {"the month after, from its first second", user1, "montid=202508", named({"august"})},
        {"an employee: a payment's edit by its insert's code", user1, "montid=202507&code=100001",
         named({"edited", "added"})},
        {"an employee: by the stored payment and the employee's key", user1,
         "montid=202507&code=100002", named({"storedEdit", "employee"})},
        {"an item: payments, the catalogue and a copy of the item", user1,
         "montid=202507&lcode=102", named({"copy", "storedEdit", "item"})},
        {"an item and an employee together", user1, "montid=202507&lcode=101&code=100001",
         named({"edited", "added"})},
        {"a user", user1, "montid=202507&user=83527", named({"item"})},
        {"an action", user1, "montid=202507&action=payment.save",
         named({"storedEdit", "edited", "added"})},
        {"an action and an employee", user1, "montid=202507&action=employee.save&code=100002",
         named({"employee"})},
        {"an employee nobody changed", user1, "montid=202507&code=100004", {}},
        {"no month: nothing", user1, "code=100001", {}},
        {"the other group sees only its own", user2, "montid=202507",
         named({"theirEmployee", "theirs"})},
        {"the other group's employee of the same code", user2, "montid=202507&code=100001",
         named({"theirEmployee"})},
        {"the other group's payment by its deleted values", user2, "montid=202507&code=200001",
         named({"theirs"})},
    };
    for (const auto& c : cases) {
        const json answer = c.visit.getRows(std::string("/api/history?") + c.query);
        EXPECT_EQ(idsOf(answer), c.expected) << c.what << ": " << answer.dump();
    }
}

TEST_P(HistoryList, ARecordCarriesItsValuesAsStoredAndTheScreenItsWords) {
    auto user1 = loggedIn("user1");
    const json answer = user1.getRows("/api/history?montid=202507&action=payment.save&code=100001");
    ASSERT_EQ(answer["rows"].size(), 2u) << answer.dump();
    EXPECT_EQ(answer["rows"][0], (json{{"id", ids["edited"]},
                                       {"changed", "2025-07-02 08:00:00"},
                                       {"usercode", "10001"},
                                       {"username", "ผู้ใช้ 10001"},
                                       {"action", "payment.save"},
                                       {"rowkey", "900001"},
                                       {"montid", "202507"},
                                       {"before", {{"money", "1000"}}},
                                       {"after", {{"money", "1200.5"}}},
                                       // Nothing kept to restore; the employee and the item as
                                       // the payment's other record names them.
                                       {"restore", nullptr},
                                       {"employee", "100001 นายสมชาย ใจดี"},
                                       {"item", "101 เงินเดือน"}}));
    EXPECT_EQ(answer["rows"][1]["before"], nullptr);
    EXPECT_EQ(answer["actions"]["payment.save"], "บันทึกรายการเงิน");
    EXPECT_EQ(answer["labels"]["money"], "จำนวนเงิน");
    EXPECT_EQ(answer["labels"]["banknumber"], "เลขที่บัญชี");
    EXPECT_EQ(user1.getJson("/api/history/users")["users"],
              (json{{{"usercode", "10001"}, {"username", "ผู้ใช้ 10001"}},
                    {{"usercode", "83527"}, {"username", "ผู้ใช้ 83527"}}}));
}

TEST_P(HistoryList, ADatabaseWithoutTheTableAnswersItsMessage) {
    database.connection().execute("DROP TABLE changelog");
    auto user1 = loggedIn("user1");
    const json answer = user1.getJson("/api/history?montid=202507");
    EXPECT_FALSE(answer.contains("rows")) << answer.dump();
    EXPECT_EQ(answer["missing"], history::kMissingText);
    EXPECT_NE(answer["missing"].get<std::string>().find("salary-admin upgrade"), std::string::npos);
    EXPECT_EQ(user1.getJson("/api/history/users")["users"], json::array());
}

INSTANTIATE_TEST_SUITE_P(Engines, HistoryList,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

// The export writes the values as the grid shows them: labelled as the screens label them, months
// and amounts as they show them, a picture as that it changed.
TEST(HistoryValuesText, AsTheGridShowsThem) {
    using history::Side;
    const struct {
        json values;
        Side side;
        std::string expected;
    } cases[] = {
        {nullptr, Side::After, ""},
        {json::object(), Side::After, ""},
        {{{"money", "1234.5"}}, Side::After, "จำนวนเงิน: 1,234.50"},
        {{{"money", "-1000000"}, {"lcode", "101"}},
         Side::After,
         "รายการ: 101; จำนวนเงิน: -1,000,000.00"},
        {{{"money", "0.005"}}, Side::After, "จำนวนเงิน: 0.01"},
        {{{"money", "-0.004"}}, Side::After, "จำนวนเงิน: 0.00"},
        {{{"money", "ไม่ใช่ตัวเลข"}}, Side::After, "จำนวนเงิน: ไม่ใช่ตัวเลข"},
        {{{"montid", "202701"}, {"banknumber", "123-4"}},
         Side::After,
         "เลขที่บัญชี: 123-4; ปี เดือน: 01/2570"},
        {{{"montid", "20270"}}, Side::After, "ปี เดือน: 20270"},
        {{{"cstat", true}, {"lcase", 2}, {"dept", nullptr}},
         Side::After,
         "ใช้งาน: ใช่; หน่วยงาน: -; ประเภทรายการ: 2"},
        {{{"copied", 3}, {"from", "202506"}}, Side::After, "คัดลอก (รายการ): 3; จากเดือน: 06/2568"},
        {{{"picture", "56 bytes"}}, Side::After, "เปลี่ยนรูปภาพ"},
        {{{"picture", nullptr}}, Side::Before, "ไม่มีรูปภาพ"},
        {{{"picture", "40 bytes"}}, Side::Before, "รูปภาพเดิม"},
        {{{"someday", "x"}}, Side::After, "someday: x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(history::valuesText(c.values, c.side), c.expected) << c.values;
    EXPECT_EQ(history::thaiDateTime("2025-07-02 08:05:09"), "02/07/2568 08:05:09");
}

}  // namespace history_list_test
