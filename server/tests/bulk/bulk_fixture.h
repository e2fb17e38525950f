#pragma once
// The two groups' ledger with a source month, "202505", holding rows of group "01", of group
// "02", of an item missing from the catalogue and of a code that is no employee; the server's
// date is 15 July 2025. Item 102 has names longer than the payment row's columns.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/two_groups.h"
#include "web/row_json.h"

namespace test {

inline constexpr const char* kSourceMonth = "202505";

struct SourceRow {
    const char* code;
    const char* lcode;
    const char* money;
    std::optional<std::string> banknumber;
};

// In the order of their ids.
inline const std::vector<SourceRow>& sourceRows() {
    static const std::vector<SourceRow> rows = {
        {"100001", "101", "1000.5", "111-1"},   {"100001", "201", "50", "111-1"},
        {"100002", "102", "300", std::nullopt}, {"100002", "101", "2000", "222-2"},
        {"100003", "999", "5", std::nullopt},  // no such item
        {"200001", "101", "7000", "333-3"},    // group "02"
        {"999999", "101", "1", std::nullopt},  // no such employee
    };
    return rows;
}

class BulkFixture : public TwoGroupsFixture {
  protected:
    void SetUp() override {
        TwoGroupsFixture::SetUp();
        if (IsSkipped()) return;
        server.setToday(db::DateTime{2025, 7, 15, 9, 30, 0});
        database.connection().execute(
            "UPDATE datalist SET lname = :lname, lsname = :lsname WHERE lcode = '102'",
            {{"lname", std::string("ค่าตอบแทนพิเศษรายเดือน")}, {"lsname", std::string("ค่าครองชีพ")}});
        for (const auto& row : sourceRows())
            addPayment(kSourceMonth, row.code, row.lcode, row.money, row.banknumber);
        addPayment("202504", "100001", "101", "900", "111-1");
    }

    // The row keeps a name of its own, which a copy must not take over.
    void addPayment(const std::string& montid, const std::string& code, const std::string& lcode,
                    const char* money, const std::optional<std::string>& banknumber) {
        database.connection().execute(
            "INSERT INTO payment (montid, code, lcode, lname, lsname, money, banknumber) VALUES "
            "(:montid, :code, :lcode, 'own name', 'own', :money, :banknumber)",
            {{"montid", montid},
             {"code", code},
             {"lcode", lcode},
             {"money", db::Money::parse(money)},
             {"banknumber", banknumber ? db::Value(*banknumber) : db::Value()}});
    }

    // The month's rows by id, with the dates as the day they name on every engine.
    std::vector<nlohmann::json> rowsOf(const std::string& montid) {
        std::vector<nlohmann::json> rows;
        web::RowJson json({"code", "lcode", "lname", "lsname", "money", "banknumber", "insertBy",
                           "updateBy", "sent"});
        for (const auto& row :
             database.connection()
                 .query("SELECT * FROM payment WHERE montid = :montid ORDER BY id",
                        {{"montid", montid}})
                 .rows) {
            auto written = json(row);
            for (const char* date : {"inserted", "updated"})
                written[date] = row.isNull(date) ? nlohmann::json(nullptr)
                                                 : nlohmann::json(row.dateTime(date).toIso());
            rows.push_back(written);
        }
        return rows;
    }

    int64_t paymentCount() {
        return database.connection()
            .query("SELECT COUNT(*) AS n FROM payment")
            .rows.at(0)
            .integer("n");
    }
};

using Boxes = std::vector<std::pair<std::string, std::string>>;

}  // namespace test
