// A move of an employee to another group, made while clerks of its group save the employee's
// payment rows: each save lands before the move (and goes along with it) or is refused, never
// after it, and the move's record counts exactly the rows that went.
#include <gtest/gtest.h>

#include <latch>
#include <thread>

#include "payment_fixture.h"

namespace {

using nlohmann::json;

class MoveRace : public test::PaymentFixture {
  protected:
    // The rows of the employee, wherever it is now.
    int64_t rowsOf(const std::string& code) {
        return database.connection()
            .query("SELECT COUNT(*) AS n FROM payment WHERE code = :code", {{"code", code}})
            .rows.at(0)
            .integer("n");
    }
    // What the last move's record says went along.
    int64_t lastMovedRows() {
        auto records = database.connection().query(
            "SELECT newvalues FROM changelog WHERE action = 'employee.move' ORDER BY id DESC");
        return json::parse(*records.rows.at(0).textOrNull("newvalues"))["paymentRows"];
    }
    json move(test::Visit& clerk, const std::string& code, const std::string& group) {
        json body = {{"key", code},
                     {"inserting", false},
                     {"rowver", employeeVersion(code)},
                     {"values", {{"groupdata", group}}},
                     {"moveConfirmed", true}};
        return clerk.postJson("/api/personnel/save", body);
    }
};

TEST_P(MoveRace, ASaveLandsBeforeTheMoveOrIsRefused) {
    auto mover = loggedIn("user2");
    auto personClerk = loggedIn("user2");
    auto itemClerk = loggedIn("user2");
    auto back = loggedIn("user1");
    const json values = {
        {"montid", "209901"}, {"code", "200001"}, {"lcode", "101"}, {"money", "1"}};
    for (int round = 0; round < 12; ++round) {
        std::latch start(3);
        std::vector<httplib::Result> saves;
        std::mutex savesMutex;
        auto saving = [&](test::Visit& clerk, const std::string& path, json body) {
            return std::thread([&, path, body] {
                start.arrive_and_wait();
                for (int i = 0; i < 3; ++i) {
                    auto answer = clerk.post(path, body);
                    std::lock_guard lock(savesMutex);
                    saves.push_back(std::move(answer));
                }
            });
        };
        std::thread person = saving(personClerk, "/api/ledger/person/save",
                                    {{"kind", "income"}, {"id", nullptr}, {"values", values}});
        std::thread item =
            saving(itemClerk, "/api/ledger/item/save", {{"id", nullptr}, {"values", values}});
        start.arrive_and_wait();
        const json moved = move(mover, "200001", "01");
        person.join();
        item.join();
        ASSERT_FALSE(moved.contains("failed")) << moved.dump();
        // Whatever was saved went along, and nothing was saved after.
        EXPECT_EQ(rowsOf("200001"), lastMovedRows()) << "round " << round;
        for (const auto& save : saves) {
            ASSERT_TRUE(save);
            const json answer = save->status == 200 ? json::parse(save->body) : json();
            const bool written = answer.contains("row") && !answer.contains("failed");
            EXPECT_TRUE(written || save->status == 403 || answer.contains("failed"))
                << save->status << " " << save->body;
        }
        ASSERT_FALSE(move(back, "200001", "02").contains("failed"));
    }
    EXPECT_GT(rowsOf("200001"), 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, MoveRace,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
