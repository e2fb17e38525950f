#pragma once
// The two groups' ledger with the server's date fixed in July 2025: "202507" is the current
// month, "202506" a closed one.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/two_groups.h"
#include "web/row_json.h"

namespace test {

class PaymentFixture : public TwoGroupsFixture {
  protected:
    void SetUp() override {
        TwoGroupsFixture::SetUp();
        if (IsSkipped()) return;
        server.setToday(db::DateTime{2025, 7, 15, 9, 30, 0});
    }

    // The stored row with every column a save must leave alone, or null when it is gone.
    nlohmann::json stored(int64_t id) {
        auto result = database.connection().query(
            "SELECT montid, code, lcode, money, lname, lsname, banknumber, inserted, updated, "
            "insertBy, updateBy, sent FROM payment WHERE id = :id",
            {{"id", id}});
        if (result.rows.empty()) return nullptr;
        return web::RowJson({"montid", "code", "lcode", "money", "lname", "lsname", "banknumber",
                             "inserted", "updated", "insertBy", "updateBy",
                             "sent"})(result.rows[0]);
    }

    // The row's version as stored now (what a fresh read gives the browser); 0 when it is gone.
    int64_t versionOf(int64_t id) {
        auto result =
            database.connection().query("SELECT rowver FROM payment WHERE id = :id", {{"id", id}});
        return result.rows.empty() ? 0 : result.rows[0].integer("rowver");
    }

    // A save or delete body for a stored row, with the version a fresh read would give.
    nlohmann::json withVersion(nlohmann::json body) {
        if (body["id"].is_number_integer()) body["rowver"] = versionOf(body["id"].get<int64_t>());
        return body;
    }

    int64_t paymentCount() {
        return database.connection()
            .query("SELECT COUNT(*) AS n FROM payment")
            .rows.at(0)
            .integer("n");
    }

    // The ids of a list answer's rows, in order.
    static std::vector<int64_t> idsOf(const nlohmann::json& answer) {
        std::vector<int64_t> ids;
        for (const auto& row : answer.value("rows", nlohmann::json::array()))
            ids.push_back(row["id"].get<int64_t>());
        return ids;
    }
};

using Boxes = std::vector<std::pair<std::string, std::string>>;

}  // namespace test
