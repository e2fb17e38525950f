#pragma once
// The two groups' ledger with July 2025 as the server's month, and what the books' tests read
// back: the payment table as it stands, the change history's records, a month closed by a user.
#include <gtest/gtest.h>

#include "common/base64.h"
#include "db/text.h"
#include "support/two_groups.h"
#include "web/row_json.h"

namespace test {

// The server's date: July 2025 is the current month.
inline const db::DateTime kBooksNow{2025, 7, 15, 9, 30, 0};

class BooksFixture : public TwoGroupsFixture {
  protected:
    void SetUp() override {
        TwoGroupsFixture::SetUp();
        if (IsSkipped()) return;
        server.setToday(kBooksNow);
        july = addPayment("202507", "100001", "101", "1000");
        addPayment("202507", "100002", "201", "50");
        addPayment("202507", "200001", "101", "700");
        august = addPayment("202508", "100001", "101", "1000");
    }

    // Every column of every payment row, by id: what no refused write may change.
    nlohmann::json paymentTable() { return tableOf("SELECT * FROM payment ORDER BY id"); }

    nlohmann::json tableOf(const std::string& sql, const db::Params& params = {}) {
        nlohmann::json rows = nlohmann::json::array();
        for (const db::Row& row : database.connection().query(sql, params).rows) {
            nlohmann::json& out = rows.emplace_back(nlohmann::json::object());
            for (size_t i = 0; i < row.values().size(); ++i) {
                const auto* bytes = std::get_if<db::Bytes>(&row.value(i));
                out[db::asciiLower(row.columnNames()[i])] =
                    bytes ? nlohmann::json(common::toBase64(*bytes))
                          : web::valueToJson(row.value(i));
            }
        }
        return rows;
    }

    int64_t version(const char* table, const char* key, const nlohmann::json& value) {
        auto result = database.connection().query(
            std::string("SELECT rowver FROM ") + table + " WHERE " + key + " = :v",
            {{"v", value.is_string() ? db::Value(value.get<std::string>())
                                     : db::Value(value.get<int64_t>())}});
        return result.rows.empty() ? 0 : result.rows[0].integer("rowver");
    }

    // Closes the month as the visit's user; the answer of the close itself.
    nlohmann::json close(Visit& visit, const std::string& montid) {
        auto asked = visit.postJson("/api/books/close/ask", {{"montid", montid}});
        EXPECT_FALSE(asked.contains("failed")) << asked.dump();
        return visit.postJson("/api/books/close", {{"montid", montid}});
    }

    // The records of one action, oldest first, their values parsed.
    std::vector<nlohmann::json> recordsOf(const std::string& action) {
        std::vector<nlohmann::json> out;
        for (const auto& row :
             tableOf("SELECT * FROM changelog WHERE action = :a ORDER BY id", {{"a", action}})) {
            nlohmann::json record = row;
            for (const char* side : {"oldvalues", "newvalues"})
                if (record[side].is_string())
                    record[side] = nlohmann::json::parse(record[side].get<std::string>());
            out.push_back(std::move(record));
        }
        return out;
    }

    int64_t july = 0, august = 0;
};

// The box a refused call ends with.
inline std::string lastBox(const nlohmann::json& answer) {
    const auto boxes = boxesIn(answer);
    return boxes.empty() ? std::string() : boxes.back().second;
}

}  // namespace test
