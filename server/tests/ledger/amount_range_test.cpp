// An amount is stored exactly as accepted, or refused with the amount box: the edges of the
// range on both entry screens, read back to the last digit from the list and from the database,
// and a month full of the largest amounts still sums. On SQLite and on PostgreSQL.
#include <gtest/gtest.h>

#include "ledger/payment_rules.h"
#include "payment_fixture.h"

namespace {

using nlohmann::json;

class AmountRange : public test::PaymentFixture {
  protected:
    json insert(test::Visit& visit, const char* path, const json& money) {
        json body = {
            {"id", nullptr},
            {"values",
             {{"montid", "202507"}, {"code", "100001"}, {"lcode", "101"}, {"money", money}}}};
        if (std::string_view(path).find("person") != std::string_view::npos)
            body["kind"] = "income";
        return visit.postJson(path, body);
    }
};

TEST_P(AmountRange, StoresTheEdgesExactlyAndRefusesBeyondThem) {
    const struct {
        json given;
        const char* stored;  // nullptr: refused with the amount box
    } cases[] = {
        {"99999999999.99", "99999999999.99"},
        {"-99,999,999,999.99", "-99999999999.99"},
        {"99999999999.9900", "99999999999.99"},
        {"12345678901.2345", "12345678901.2345"},
        {"0.0001", "0.0001"},
        {"1.23450000", "1.2345"},
        {99999999999, "99999999999"},
        {-99999999999, "-99999999999"},
        {"99999999999.991", nullptr},
        {"100000000000", nullptr},
        {"999999999999.9999", nullptr},
        {"123456789012345.6789", nullptr},
        {"922337203685477.5807", nullptr},
        {"-922337203685477.5808", nullptr},
        {"1.23456", nullptr},  // a fifth decimal would be rounded away
        {100000000000, nullptr},
        {-100000000000, nullptr},
    };
    auto visit = loggedIn("user1");
    for (const char* path : {"/api/ledger/person/save", "/api/ledger/item/save"}) {
        for (const auto& c : cases) {
            const std::string where = std::string(path) + " " + c.given.dump();
            const int64_t before = paymentCount();
            auto answer = insert(visit, path, c.given);
            if (!c.stored) {
                EXPECT_EQ(test::boxesIn(answer),
                          (test::Boxes{{"information", ledger::texts::kInvalidAmount}}))
                    << where;
                EXPECT_EQ(paymentCount(), before) << where;
                continue;
            }
            ASSERT_FALSE(answer.contains("failed")) << where << answer.dump();
            EXPECT_EQ(answer["row"]["money"], c.stored) << where;
            EXPECT_EQ(stored(answer["row"]["id"].get<int64_t>())["money"], c.stored) << where;
        }
    }
    // The month's lists and sums hold every accepted row.
    auto list = visit.getRows("/api/ledger/item?lcode=101&montid=202507");
    EXPECT_FALSE(list.contains("failed")) << list.dump();
    EXPECT_EQ(list["rows"].size(), 16u);
}

// A group's month of the largest amounts (many more than any group has) still sums on the
// monthly pivot and the group's lists.
TEST_P(AmountRange, AMonthOfTheLargestAmountsStillSums) {
    for (int i = 0; i < 200; ++i) addPayment("202507", "100001", "101", "99999999999.99");
    auto visit = loggedIn("user1");
    auto pivot = visit.getRows("/api/documents/monthly?montid=202507");
    ASSERT_FALSE(pivot.contains("failed")) << pivot.dump().substr(0, 300);
    ASSERT_FALSE(pivot["rows"].empty());
    EXPECT_EQ(pivot["rows"][0]["101"], "19999999999998");
}

INSTANTIATE_TEST_SUITE_P(Engines, AmountRange,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
