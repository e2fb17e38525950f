// Every registered call, made without a session, before the login and by a user of group "02"
// naming group "01"'s rows: none of them shows or changes anything of group "01".
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "support/two_groups.h"
#include "support/xlsx_reader.h"
#include "web/row_json.h"

namespace {

using nlohmann::json;

struct Attempt {
    json fields = json::object();  // the JSON body, the query, or an upload's text fields
    bool ownVisit = false;         // may end or change its session: made on a visit of its own
};

// How to call each route, with group "01"'s keys wherever a call takes one. A route that is
// missing here fails the test: a new call needs its line.
const std::map<std::string, std::vector<Attempt>>& attempts() {
    static const std::map<std::string, std::vector<Attempt>> table = {
        {"POST /api/session", {{{}, true}}},
        {"POST /api/session/end", {{{}, true}}},
        {"GET /api/health", {{}}},
        {"POST /api/login", {{{{"username", "user2"}, {"password", "user2"}}, true}}},
        {"POST /api/login/cancel", {{{}, true}}},
        {"POST /api/settings/show", {{{}, true}}},
        {"POST /api/settings/test", {{{}, true}}},
        {"POST /api/settings/save", {{{{"server", "x"}, {"database", "y"}}, true}}},
        {"GET /api/workspace", {{}}},
        {"GET /api/personnel",
         {{},
          {{{"filterField", "code"}, {"filterValue", "100001"}}},
          {{{"filterField", "name"}, {"filterValue", " "}}}}},
        {"GET /api/personnel/row", {{{{"code", "100001"}}}, {}}},
        {"POST /api/personnel/save",
         {{{{"key", "100001"},
            {"inserting", false},
            {"rowver", 0},
            {"values", {{"name", "changed"}}}}},
          {{{"key", nullptr},
            {"inserting", false},
            {"rowver", 0},
            {"values", {{"name", "changed"}}}}},
          {{{"key", "100002"},
            {"inserting", false},
            {"rowver", 0},
            {"values", {{"password", "x"}}},
            {"pendingPicture", true}}},
          // A move names a group that exists, whoever asks.
          {{{"key", "100001"},
            {"inserting", false},
            {"rowver", 0},
            {"values", {{"groupdata", "99"}}},
            {"moveConfirmed", true}}},
          {{{"key", "100001"},
            {"inserting", false},
            {"rowver", 0},
            {"values", {{"groupdata", nullptr}}},
            {"moveConfirmed", true}}},
          // A new employee is of the session's group, whatever the call names.
          {{{"key", nullptr},
            {"inserting", true},
            {"values", {{"code", "300001"}, {"name", "x"}, {"groupdata", "01"}}}}}}},
        {"POST /api/personnel/move",
         {{{{"key", "100001"}, {"groupdata", "02"}}}, {{{"key", "100001"}, {"groupdata", "99"}}}}},
        {"POST /api/personnel/delete", {{{{"key", "100001"}}}}},
        {"POST /api/personnel/delete/confirmed",
         {{{{"key", "100001"}, {"rowver", 0}}}, {{{"key", nullptr}, {"rowver", 0}}}}},
        {"POST /api/personnel/picture",
         {{{{"key", "100001"}, {"mode", "save"}, {"rowver", "0"}}},
          {{{"mode", "save"}, {"rowver", "0"}}},
          {{{"key", "100001"}, {"mode", "pending"}}}}},
        {"GET /api/personnel/picture", {{{{"code", "100001"}}}, {}}},
        {"POST /api/personnel/export", {{{{"order", {"100001", "100002", nullptr}}}}}},
        {"POST /api/bulk/personnel/import/preview", {{}}},
        {"POST /api/bulk/personnel/import/apply", {{}}},
        {"GET /api/lookups/positions", {{}}},
        {"GET /api/lookups/statuses", {{}}},
        {"GET /api/lookups/session", {{}}},
        {"GET /api/employees/choices", {{}}},
        {"GET /api/catalogue", {{}}},
        {"GET /api/catalogue/income", {{}}},
        {"GET /api/catalogue/deductions", {{}}},
        {"POST /api/catalogue/save",
         {{{{"key", "101"},
            {"rowver", 0},
            {"values", {{"lcode", "101"}, {"lname", "x"}, {"cstat", false}}}}},
          {{{"key", nullptr}, {"values", {{"lcode", "109"}, {"cstat", true}}}}}}},
        {"POST /api/catalogue/delete", {{{{"key", "101"}}}}},
        {"POST /api/catalogue/delete/confirmed", {{{{"key", "101"}, {"rowver", 0}}}}},
        // Payment ids 1 and 2 are 100001's, 3 and 4 100002's (see the fixture); months of
        // 2099 are open whatever today is.
        {"GET /api/ledger/person",
         {{{{"kind", "income"}, {"code", "100001"}, {"montid", "209901"}}},
          {{{"kind", "deduction"}, {"code", "100002"}, {"montid", "256701"}}}}},
        {"GET /api/ledger/person/row", {{{{"id", "1"}}}, {{{"id", "4"}}}}},
        {"POST /api/ledger/person/save",
         {{{{"kind", "income"},
            {"id", nullptr},
            {"values",
             {{"montid", "209901"}, {"code", "100001"}, {"lcode", "101"}, {"money", "1"}}}}},
          {{{"kind", "income"},
            {"id", 1},
            {"rowver", 0},
            {"values",
             {{"montid", "209901"}, {"code", "100001"}, {"lcode", "101"}, {"money", "1"}}}}},
          {{{"kind", "deduction"},
            {"id", 2},
            {"rowver", 0},
            {"values",
             {{"montid", "209901"}, {"code", "200001"}, {"lcode", "201"}, {"money", "1"}}}}}}},
        {"POST /api/ledger/person/delete",
         {{{{"kind", "income"}, {"id", 1}, {"rowver", 0}}},
          {{{"kind", "deduction"}, {"id", 4}, {"rowver", 0}}}}},
        {"GET /api/ledger/item",
         {{{{"lcode", "101"}, {"montid", "209901"}}}, {{{"lcode", "201"}, {"montid", "256701"}}}}},
        {"GET /api/ledger/item/row", {{{{"id", "1"}}}, {{{"id", "3"}}}}},
        {"POST /api/ledger/item/save",
         {{{{"id", nullptr},
            {"values",
             {{"montid", "209901"}, {"code", "100001"}, {"lcode", "101"}, {"money", "1"}}}}},
          {{{"id", 3},
            {"rowver", 0},
            {"values",
             {{"montid", "209901"}, {"code", "200001"}, {"lcode", "101"}, {"money", "1"}}}}}}},
        {"POST /api/ledger/item/delete",
         {{{{"id", 1}, {"rowver", 0}}}, {{{"id", 3}, {"rowver", 0}}}}},
        {"POST /api/ledger/item/export",
         {{{{"lcode", "101"}, {"montid", "209901"}, {"order", {1, 2, 3, 4}}}}}},
        // The fixture's month in both eras.
        {"POST /api/bulk/month/copy",
         {{{{"from", "256701"}, {"to", "209901"}}}, {{{"from", "202401"}, {"to", "209901"}}}}},
        {"POST /api/bulk/item/copy", {{{{"from", "256701"}, {"to", "209901"}, {"lcode", "101"}}}}},
        {"GET /api/bulk/progress", {{}}},
        {"POST /api/bulk/month/delete", {{{{"montid", "256701"}}}, {{{"montid", "202401"}}}}},
        {"POST /api/bulk/item/delete", {{{{"montid", "256701"}, {"lcode", "101"}}}}},
        {"POST /api/documents/payslip",
         {{{{"order", {"100001", "100002", nullptr}},
            {"code", "100001"},
            {"montid", "256701"},
            {"picker", "256701"}}}}},
        {"POST /api/documents/payslips",
         {{{{"order", {"100001", "100002", nullptr}},
            {"montid", "256701"},
            {"picker", "202401"}}}}},
        {"GET /api/documents/progress", {{}}},
        {"POST /api/documents/summary", {{{{"picker", "256701"}}}, {{{"picker", "202401"}}}}},
        // The name is the path's own segment: one in the query is never read.
        {"GET /api/documents/pdf/", {{{{"name", "0123456789abcdef0123456789abcdef.pdf"}}}}},
        // The fixture's month and year in both eras.
        {"GET /api/documents/monthly", {{{{"montid", "256701"}}}, {{{"montid", "202401"}}}}},
        {"POST /api/documents/monthly/export",
         {{{{"montid", "256701"}, {"order", {"100001", "100002", "200001"}}}}}},
        {"GET /api/documents/yearly",
         {{{{"year", "2567"}, {"lcode", "101"}}}, {{{"year", "2024"}, {"lcode", "201"}}}}},
        {"POST /api/documents/yearly/export",
         {{{{"year", "2567"}, {"lcode", "101"}, {"order", {"100001", "100002", "200001"}}}}}},
        {"GET /api/documents/transfer", {{{{"montid", "256701"}}}, {{{"montid", "202401"}}}}},
        {"POST /api/documents/transfer/export",
         {{{{"montid", "256701"}, {"order", {"100001", "100002", "200001"}}}}}},
        {"POST /api/documents/transfer/csv",
         {{{{"montid", "256701"}, {"leftOut", {"100001", "100002"}}}}, {{{"montid", "202401"}}}}},
        {"GET /api/documents/withholding",
         {{{{"montid", "256701"}}}, {{{"montid", "202401"}, {"paid", "2024-01-25"}}}}},
        {"POST /api/documents/withholding/export",
         {{{{"montid", "256701"}, {"order", {"100001", "100002", "200001"}}}}}},
        {"POST /api/documents/transfer/pdf",
         {{{{"montid", "256701"}, {"leftOut", {"100001", "100002"}}}}, {{{"montid", "202401"}}}}},
        {"POST /api/documents/withholding/pdf",
         {{{{"montid", "256701"}}}, {{{"montid", "202401"}, {"paid", "2024-01-25"}}}}},
        // The month and the time of group "01"'s record written below.
        {"GET /api/history",
         {{{{"montid", "256701"}}},
          {{{"montid", "202401"}, {"code", "100001"}, {"groupdata", "01"}}},
          {{{"montid", "202401"}, {"user", "10001"}, {"action", "payment.save"}}}}},
        {"GET /api/history/users", {{}, {{{"groupdata", "01"}}}}},
        {"GET /api/history/field",
         {{{{"field", "name"}, {"from", "2024-01-01"}, {"to", "2024-01-31"}}},
          {{{"field", "money"},
            {"from", "2024-01-01"},
            {"to", "2024-01-31"},
            {"groupdata", "01"}}}}},
        // Record 1 is group "01"'s (below).
        {"POST /api/history/restore", {{{{"id", 1}}}}},
        {"POST /api/history/restore/confirmed", {{{{"id", 1}}}}},
        {"POST /api/history/export", {{{{"montid", "256701"}, {"order", {1, 2, 3}}}}}},
        {"GET /api/review/month",
         {{{{"montid", "256701"}}}, {{{"montid", "202401"}, {"groupdata", "01"}}}}},
        {"POST /api/review/month/export",
         {{{{"montid", "256701"}, {"order", {"100001", "100002", "200001"}}}}}},
        {"GET /api/tax/year", {{{{"year", "2567"}}}, {{{"year", "2024"}}}}},
        {"POST /api/tax/year/export",
         {{{{"year", "2567"}, {"order", {"100001", "100002", "200001"}}}}}},
        {"POST /api/tax/year/pdf", {{{{"year", "2567"}}}, {{{"year", "2024"}}}}},
        {"GET /api/tax/month", {{{{"montid", "256701"}}}, {{{"montid", "202401"}}}}},
        {"GET /api/tax/month/person", {{{{"montid", "202401"}, {"code", "100001"}}}}},
        {"POST /api/tax/month/export",
         {{{{"montid", "202401"}, {"order", {"100001", "100002", "200001"}}}}}},
        {"POST /api/tax/month/refunds",
         {{{{"montid", "209901"}, {"rows", {{{"code", "100001"}, {"stamp", ""}}}}}}}},
        {"POST /api/tax/month/apply",
         {{{{"montid", "209901"}, {"rows", {{{"code", "100001"}, {"stamp", ""}}}}}}}},
        {"GET /api/tax/profile", {{{{"code", "100001"}, {"year", "2567"}}}}},
        {"POST /api/tax/profile/save",
         {{{{"code", "100001"}, {"year", "2567"}, {"values", {{"spouse", true}}}}}}},
        {"POST /api/tax/year/certificates",
         {{{{"year", "2567"}, {"codes", {"100001", "100002"}}}}, {{{"year", "2024"}}}}},
        {"GET /api/review/totals",
         {{{{"montid", "256701"}, {"lcode", "101"}}},
          {{{"montid", "202412"}, {"groupdata", "01"}}}}},
        // A close is the session's group's: its register never holds another group's employees.
        {"GET /api/books/month", {{{{"montid", "256701"}, {"groupdata", "01"}}}}},
        {"POST /api/books/close/ask", {{{{"montid", "256701"}, {"groupdata", "01"}}}}},
        {"POST /api/books/close", {{{{"montid", "202401"}, {"groupdata", "01"}}}}},
        {"POST /api/books/reopen", {{{{"montid", "202401"}, {"reason", "x"}}}}},
    };
    return table;
}

enum class State { NoSession, NotLoggedIn, OtherGroup };

const char* nameOf(State state) {
    return state == State::NoSession     ? "without a session"
           : state == State::NotLoggedIn ? "before the login"
                                         : "as a user of group 02";
}

class AccessMatrix : public test::TwoGroupsFixture {
  protected:
    test::Visit visitIn(State state) {
        if (state == State::OtherGroup) return loggedIn("user2");
        test::Visit visit(server);
        if (state == State::NotLoggedIn) visit.start();
        return visit;
    }

    static std::string queryOf(const json& fields) {
        std::string query;
        for (const auto& [name, value] : fields.items())
            query += (query.empty() ? "?" : "&") + name + "=" +
                     httplib::detail::encode_query_param(value.get<std::string>());
        return query;
    }

    static httplib::Result call(test::Visit& visit, const web::RouteSummary& route,
                                const json& fields) {
        if (route.method == web::Method::Get) return visit.get(route.path + queryOf(fields));
        if (!route.upload) return visit.post(route.path, fields);
        httplib::MultipartFormDataItems form = {
            {"picture", "\x89PNG\r\n\x1a\n-picture", "photo.png", "image/png"}};
        for (const auto& [name, value] : fields.items())
            form.push_back({name, value.get<std::string>(), "", ""});
        return visit.client().Post(route.path, visit.headers(), form);
    }

    // Group "01"'s employees (whoever holds their codes now), their payment rows and the
    // catalogue, as text.
    std::string dump() {
        std::string codes;
        for (const auto& e : test::twoGroupEmployees())
            if (e.group == "01" && e.code) codes += (codes.empty() ? "'" : ", '") + *e.code + "'";
        std::string text;
        for (const std::string& sql :
             {"SELECT * FROM employees WHERE groupdata = '01' OR code IN (" + codes +
                  ") ORDER BY code, name",
              "SELECT * FROM payment WHERE code IN (" + codes + ") ORDER BY id",
              "SELECT * FROM closedemployees WHERE groupdata = '01' OR code IN (" + codes +
                  ") ORDER BY montid, code",
              std::string("SELECT * FROM closedmonth WHERE groupdata = '01'"),
              std::string("SELECT * FROM datalist ORDER BY lcode")}) {
            for (const auto& row : database.connection().query(sql).rows) {
                for (const auto& value : row.values()) text += textOf(value) + "|";
                text += "\n";
            }
        }
        return text;
    }

    static std::string textOf(const db::Value& value) {
        if (const auto* bytes = std::get_if<db::Bytes>(&value))
            return "bytes:" + std::string(bytes->begin(), bytes->end());
        if (std::holds_alternative<std::monostate>(value)) return "<null>";
        return web::valueToJson(value).dump();
    }

    // What an answer shows: its body, or a workbook's cells (the zip would hide any text).
    static std::string shownText(const httplib::Result& answer) {
        if (answer->get_header_value("Content-Type").find("spreadsheetml") == std::string::npos)
            return answer->body;
        std::string text;
        auto sheet = test::XlsxFile(answer->body).sheet();
        for (size_t row = 0; row < sheet.rows.size(); ++row)
            for (const auto& cell : sheet.texts(row)) text += cell + "|";
        return text;
    }

    // Group "01"'s codes and names, none of which may come back to anyone else.
    static std::vector<std::string> secrets() {
        std::vector<std::string> out;
        for (const auto& e : test::twoGroupEmployees()) {
            if (e.group != "01") continue;
            if (e.code) out.push_back(*e.code);
            if (e.name) out.push_back(*e.name);
        }
        return out;
    }
};

TEST_P(AccessMatrix, NoCallShowsOrChangesAnotherGroupsRows) {
    const auto routes = server.web().routes();
    std::set<std::string> registered;
    for (const auto& route : routes) {
        std::string name = (route.method == web::Method::Get ? "GET " : "POST ") + route.path;
        registered.insert(name);
        EXPECT_TRUE(attempts().contains(name)) << "no line in the table for " << name;
    }
    for (const auto& [name, unused] : attempts())
        EXPECT_TRUE(registered.contains(name)) << "the table names no such call: " << name;

    // A change of group "01" on record, naming its employee.
    database.connection().execute(
        "INSERT INTO changelog (changed, usercode, username, clientip, groupdata, action, rowkey, "
        "montid, oldvalues, newvalues) VALUES (:changed, '10001', :name, '127.0.0.1', '01', "
        "'payment.save', '1', '202401', NULL, :values)",
        {{"changed", std::string("2024-01-15 10:00:00")},
         {"name", std::string("นายสมชาย ใจดี")},
         {"values", std::string(R"({"code":"100001","name":"นายสมชาย ใจดี","money":"5"})")}});
    // The rows it kept: an employee of group "01" and one of its payment rows, gone.
    database.connection().execute(
        "INSERT INTO changekept (changeid, keptrows) VALUES (1, :rows)",
        {{"rows",
          std::string(R"({"table":"payment","fields":["id","montid","code","lcode","money"],)"
                      R"("kinds":["integer","text","text","text","amount"],)"
                      R"("rows":[[99,"202401","100001","101","5"]]})")}});
    const std::string before = dump();
    for (State state : {State::NoSession, State::NotLoggedIn, State::OtherGroup}) {
        auto shared = visitIn(state);
        for (const auto& route : routes) {
            std::string name = (route.method == web::Method::Get ? "GET " : "POST ") + route.path;
            if (!attempts().contains(name)) continue;
            for (const auto& attempt : attempts().at(name)) {
                std::string where = name + " " + attempt.fields.dump() + " " + nameOf(state);
                std::optional<test::Visit> own;
                if (attempt.ownVisit) own.emplace(visitIn(state));
                auto answer = call(own ? *own : shared, route, attempt.fields);
                ASSERT_TRUE(answer) << where;
                const std::string shown = shownText(answer);
                for (const auto& secret : secrets())
                    EXPECT_EQ(shown.find(secret), std::string::npos)
                        << where << " gave away " << secret << ": " << shown;

                // What the access alone decides.
                bool ownSession = route.access == web::Access::Visitor && attempt.ownVisit;
                if (state == State::NoSession && !ownSession &&
                    route.access != web::Access::Anyone) {
                    EXPECT_EQ(answer->status, 401) << where;
                }
                bool needsLogin = route.access == web::Access::LoggedIn ||
                                  route.access == web::Access::CatalogueAdministrator;
                if (state == State::NotLoggedIn && needsLogin) {
                    EXPECT_EQ(answer->status, 403) << where;
                }
                if (state == State::OtherGroup &&
                    route.access == web::Access::CatalogueAdministrator) {
                    EXPECT_EQ(answer->status, 403) << where;
                }
                EXPECT_EQ(dump(), before) << where;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, AccessMatrix, testing::Values(db::Engine::SQLite),
                         db::test::engineName);

}  // namespace
