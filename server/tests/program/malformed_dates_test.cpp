// Every month, date and year a call takes, sent as a near miss: refused (400, or the review's
// box that asks for a month), never read as far as it goes, and nothing is written.
#include <gtest/gtest.h>

#include "support/two_groups.h"

namespace {

using nlohmann::json;

enum class Kind { Month, Date, Year };

struct Parameter {
    const char* method;
    const char* path;
    const char* name;  // "values.montid": inside the body's values
    Kind kind;
    json fields;  // the call's other fields, good ones
};

const std::vector<Parameter>& parameters() {
    const json order = {"100001", "100002"};
    const json payment = {{"code", "100001"}, {"lcode", "101"}, {"money", "1"}};
    static const std::vector<Parameter> table = {
        {"GET",
         "/api/ledger/person",
         "montid",
         Kind::Month,
         {{"kind", "income"}, {"code", "100001"}}},
        {"POST",
         "/api/ledger/person/save",
         "values.montid",
         Kind::Month,
         {{"kind", "income"}, {"id", nullptr}, {"values", payment}}},
        {"GET", "/api/ledger/item", "montid", Kind::Month, {{"lcode", "101"}}},
        {"POST",
         "/api/ledger/item/save",
         "values.montid",
         Kind::Month,
         {{"id", nullptr}, {"values", payment}}},
        {"POST",
         "/api/ledger/item/export",
         "montid",
         Kind::Month,
         {{"lcode", "101"}, {"order", {1, 2}}}},
        {"POST", "/api/bulk/month/copy", "from", Kind::Month, {{"to", "209901"}}},
        {"POST", "/api/bulk/month/copy", "to", Kind::Month, {{"from", "202401"}}},
        {"POST", "/api/bulk/item/copy", "from", Kind::Month, {{"to", "209901"}, {"lcode", "101"}}},
        {"POST", "/api/bulk/month/delete", "montid", Kind::Month, {}},
        {"POST", "/api/bulk/item/delete", "montid", Kind::Month, {{"lcode", "101"}}},
        {"POST",
         "/api/documents/payslip",
         "montid",
         Kind::Month,
         {{"order", order}, {"code", "100001"}, {"picker", "202401"}}},
        {"POST",
         "/api/documents/payslip",
         "picker",
         Kind::Month,
         {{"order", order}, {"code", "100001"}, {"montid", "202401"}}},
        {"POST",
         "/api/documents/payslips",
         "picker",
         Kind::Month,
         {{"order", order}, {"montid", "202401"}}},
        {"POST", "/api/documents/summary", "picker", Kind::Month, {}},
        {"GET", "/api/documents/monthly", "montid", Kind::Month, {}},
        {"POST", "/api/documents/monthly/export", "montid", Kind::Month, {{"order", order}}},
        {"GET", "/api/documents/yearly", "year", Kind::Year, {{"lcode", "101"}}},
        {"POST",
         "/api/documents/yearly/export",
         "year",
         Kind::Year,
         {{"lcode", "101"}, {"order", order}}},
        {"GET", "/api/documents/transfer", "montid", Kind::Month, {}},
        {"POST", "/api/documents/transfer/export", "montid", Kind::Month, {{"order", order}}},
        {"POST", "/api/documents/transfer/csv", "montid", Kind::Month, {}},
        {"POST", "/api/documents/transfer/pdf", "montid", Kind::Month, {}},
        {"GET", "/api/documents/withholding", "montid", Kind::Month, {}},
        {"GET", "/api/documents/withholding", "paid", Kind::Date, {{"montid", "202401"}}},
        {"POST",
         "/api/documents/withholding/export",
         "paid",
         Kind::Date,
         {{"montid", "202401"}, {"order", order}}},
        {"POST", "/api/documents/withholding/pdf", "paid", Kind::Date, {{"montid", "202401"}}},
        {"GET", "/api/tax/year", "year", Kind::Year, {}},
        {"GET", "/api/tax/month", "montid", Kind::Month, {}},
        {"GET", "/api/tax/month/person", "montid", Kind::Month, {{"code", "100001"}}},
        {"POST", "/api/tax/month/export", "montid", Kind::Month, {{"order", order}}},
        {"POST", "/api/tax/month/refunds", "montid", Kind::Month, {{"rows", json::array()}}},
        {"POST", "/api/tax/month/apply", "montid", Kind::Month, {{"rows", json::array()}}},
        {"GET", "/api/tax/profile", "year", Kind::Year, {{"code", "100001"}}},
        {"POST",
         "/api/tax/profile/save",
         "year",
         Kind::Year,
         {{"code", "100001"}, {"values", json::object()}}},
        {"POST", "/api/tax/year/export", "year", Kind::Year, {{"order", order}}},
        {"POST", "/api/tax/year/pdf", "year", Kind::Year, {}},
        {"POST", "/api/tax/year/certificates", "year", Kind::Year, {}},
        {"POST", "/api/tax/year/certificates", "issued", Kind::Date, {{"year", "2567"}}},
        {"GET", "/api/history", "montid", Kind::Month, {}},
        {"POST", "/api/history/export", "montid", Kind::Month, {{"order", {1}}}},
        {"GET", "/api/review/month", "montid", Kind::Month, {}},
        {"POST", "/api/review/month/export", "montid", Kind::Month, {{"order", order}}},
        {"GET", "/api/review/totals", "montid", Kind::Month, {}},
    };
    return table;
}

std::vector<const char*> nearMisses(Kind kind) {
    switch (kind) {
        case Kind::Month:
            return {"2024-01", "202413", "202401x", " 202401", "20240", "2024011"};
        case Kind::Date:
            return {"2024-01-3-", "2024-01-1-",  "2024-1-01",
                    "2023-02-29", "2024-01-31 ", "2024/01/31"};
        case Kind::Year:
            return {"256", "25670", "2567x", "+2567", "25.67"};
    }
    return {};
}

class MalformedDates : public test::TwoGroupsFixture {
  protected:
    static std::string queryOf(const json& fields) {
        std::string query;
        for (const auto& [key, value] : fields.items())
            query += (query.empty() ? "?" : "&") + key + "=" +
                     httplib::detail::encode_query_param(value.get<std::string>());
        return query;
    }
};

TEST_P(MalformedDates, EveryMonthDateAndYearIsReadInFullOrRefused) {
    auto visit = loggedIn("user1");
    auto rows = [&] {
        return database.connection()
            .query("SELECT COUNT(*) AS n FROM payment")
            .rows[0]
            .integer("n");
    };
    const int64_t before = rows();
    for (const Parameter& p : parameters()) {
        for (const char* miss : nearMisses(p.kind)) {
            json fields = p.fields;
            const std::string name = p.name;
            if (name.starts_with("values."))
                fields["values"][name.substr(7)] = miss;
            else
                fields[name] = miss;
            const std::string where =
                std::string(p.method) + " " + p.path + " " + name + "=" + miss;
            auto answer = std::string_view(p.method) == "GET" ? visit.get(p.path + queryOf(fields))
                                                              : visit.post(p.path, fields);
            ASSERT_TRUE(answer) << where;
            const bool review = std::string_view(p.path).starts_with("/api/review/");
            if (review) {
                EXPECT_EQ(json::parse(answer->body).value("failed", false), true) << where;
                continue;
            }
            EXPECT_EQ(answer->status, 400) << where << ": " << answer->body.substr(0, 200);
            EXPECT_NE(answer->body.find("Invalid field " + name.substr(name.find('.') + 1)),
                      std::string::npos)
                << where << ": " << answer->body.substr(0, 200);
        }
    }
    EXPECT_EQ(rows(), before);
}

INSTANTIATE_TEST_SUITE_P(Engines, MalformedDates, testing::Values(db::Engine::SQLite),
                         db::test::engineName);

}  // namespace
