// What a handler gets and what becomes of its end: typed fields, access refused with 403,
// errors logged and shown.
#include <gtest/gtest.h>

#include <sstream>

#include "db/errors.h"
#include "support/test_server.h"

namespace {

using nlohmann::json;

// Answers what each reader made of the field "f", or the reader's error.
void echoReaders(web::Call& call) {
    auto& data = call.reply.data;
    data["text"] = call.text("f");
    auto integer = call.integer("i");
    data["integer"] = integer ? json(*integer) : json();
    auto amount = call.amount("a");
    data["amount"] = amount ? json(amount->toDecimal()) : json();
    auto month = call.monthKey("m");
    data["month"] = month ? json(month->text()) : json();
    if (auto date = call.date("d")) data["date"] = date->toIso().substr(0, 10);
    data["codes"] = call.codes("c");
}

class Calls : public testing::Test {
  protected:
    static test::ServerOptions options() {
        test::ServerOptions options;
        options.routes = [](web::WebServer& web) {
            web.post("/api/test/readers", web::Access::Visitor, echoReaders);
            web.get("/api/test/readers", web::Access::Visitor, echoReaders);
            using web::Access;
            for (auto [path, access] :
                 {std::pair{"/api/test/visitor", Access::Visitor},
                  std::pair{"/api/test/logged-in", Access::LoggedIn},
                  std::pair{"/api/test/catalogue", Access::CatalogueAdministrator},
                  std::pair{"/api/test/settings", Access::SettingsTab}})
                web.post(path, access, [](web::Call& call) { call.reply.data["ran"] = true; });
            web.post("/api/test/forbid", web::Access::Visitor,
                     [](web::Call&) { throw web::Forbidden{}; });
            web.post("/api/test/fail", web::Access::Visitor, [](web::Call& call) {
                call.reply.box(web::BoxKind::Information, "before");
                throw std::runtime_error("disk full");
            });
            web.post("/api/test/refused-values", web::Access::Visitor, [](web::Call&) {
                throw db::RefusedValues("UNIQUE constraint failed: employees.code");
            });
            // Lose to another's locks for the first `losses` runs, counted across calls.
            for (auto [path, losses] :
                 {std::pair{"/api/test/busy-once", 1}, std::pair{"/api/test/busy-always", 1000}}) {
                auto runs = std::make_shared<int>(0);
                auto handler = [runs, losses](web::Call& call) {
                    call.reply.box(web::BoxKind::Information, "run " + std::to_string(++*runs));
                    if (*runs <= losses) throw db::LockConflict("deadlock victim (1205)");
                    call.reply.data["runs"] = *runs;
                };
                web.get(path, web::Access::Visitor, handler);
                web.post(std::string(path) + "/write", web::Access::Visitor, handler);
            }
            web.post("/api/test/refuse", web::Access::Visitor,
                     [](web::Call& call) { call.reply.refuse(web::BoxKind::Warning, "not now"); });
            web.get("/api/test/segment/", web::Access::Visitor,
                    [](web::Call& call) { call.reply.data["name"] = call.text("name"); });
            web.get("/api/test/raw", web::Access::Visitor, [](web::Call& call) {
                call.reply.data["count"] = 1;
                call.reply.rawField("rows", R"([{"name":"สมศรี"}])");
                call.reply.box(web::BoxKind::Information, "listed");
            });
        };
        return options;
    }

    std::shared_ptr<session::Session> sessionOf(const test::Visit& visit) {
        const auto& cookie = visit.cookie();
        return server.sessions().find(cookie.substr(cookie.find('=') + 1));
    }

    std::string logText() {
        std::stringstream text;
        for (const auto& file : std::filesystem::directory_iterator(server.module().logFolder()))
            text << std::ifstream(file.path()).rdbuf();
        return text.str();
    }

    test::TestServer server{options()};
};

TEST_F(Calls, FieldsAreReadByKindFromABodyOrAQuery) {
    test::Visit visit(server);
    visit.start();
    const struct {
        json body;          // POSTed as JSON
        const char* query;  // the same GET as a query
        json expected;      // the readers' results, or the error text
    } cases[] = {
        {json::object(),
         "",
         {{"text", ""},
          {"integer", nullptr},
          {"amount", nullptr},
          {"month", nullptr},
          {"codes", json::array()}}},
        {{{"f", "สมศรี"}, {"i", 42}, {"a", "1,234.50"}, {"m", "256606"}, {"c", {"01", "02"}}},
         "f=%E0%B8%AA%E0%B8%A1%E0%B8%A8%E0%B8%A3%E0%B8%B5&i=42&a=1%2C234.50&m=256606&c=01&c=02",
         {{"text", "สมศรี"},
          {"integer", 42},
          {"amount", "1234.5000"},
          {"month", "202306"},
          {"codes", {"01", "02"}}}},
        {{{"f", nullptr}, {"i", "-7"}, {"a", 12}, {"m", " "}, {"c", {"9"}}},
         "i=-7&a=12&m=%20&c=9",
         {{"text", ""},
          {"integer", -7},
          {"amount", "12.0000"},
          {"month", nullptr},
          {"codes", {"9"}}}},
        {{{"i", ""}, {"a", ""}},
         "i=&a=",
         {{"text", ""},
          {"integer", nullptr},
          {"amount", nullptr},
          {"month", nullptr},
          {"codes", json::array()}}},
        {{{"f", 5}}, nullptr, "Invalid field f"},
        {{{"i", 4.5}}, "i=4.5", "Invalid field i"},
        {{{"i", "12abc"}}, "i=12abc", "Invalid field i"},
        {{{"i", 18446744073709551615ull}}, "i=18446744073709551615", "Invalid field i"},
        {{{"a", 1.5}}, nullptr, "Invalid field a"},
        {{{"a", "1.2.3"}}, "a=1.2.3", "Invalid field a"},
        {{{"a", true}}, nullptr, "Invalid field a"},
        {{{"m", "256613"}}, "m=256613", "Invalid field m"},
        {{{"m", 202306}}, nullptr, "Invalid field m"},
        {{{"d", "2024-02-29"}},
         "d=2024-02-29",
         {{"text", ""},
          {"integer", nullptr},
          {"amount", nullptr},
          {"month", nullptr},
          {"codes", json::array()},
          {"date", "2024-02-29"}}},
        {{{"c", "01"}}, nullptr, "Invalid field c"},
        {{{"c", {"01", 2}}}, nullptr, "Invalid field c"},
    };
    for (const auto& c : cases) {
        std::vector<std::pair<std::string, httplib::Result>> answers;
        answers.emplace_back("POST " + c.body.dump(), visit.post("/api/test/readers", c.body));
        if (c.query)
            answers.emplace_back(std::string("GET ") + c.query,
                                 visit.get(std::string("/api/test/readers?") + c.query));
        for (auto& [what, answer] : answers) {
            ASSERT_TRUE(answer) << what;
            auto body = json::parse(answer->body);
            if (c.expected.is_string()) {
                EXPECT_EQ(answer->status, 400) << what;
                EXPECT_EQ(body["failed"], true) << what;
                EXPECT_EQ(body["messages"][0]["text"], c.expected) << what;
            } else {
                EXPECT_EQ(answer->status, 200) << what;
                EXPECT_EQ(body, c.expected) << what;
            }
        }
    }
}

// Months and dates come from pickers, never typed: read in full or refused, never read as far as
// they go.
TEST_F(Calls, MonthsAndDatesAreReadInFullOrRefused) {
    test::Visit visit(server);
    visit.start();
    const char* months[] = {"20270",  "2027011", "202700",  "202713",   "2027-01",
                            "2027 1", "202701x", "x202701", " 202701",  "202701 ",
                            "+20270", "-20270",  "2027٠١",  "202701\n", "25670a"};
    const char* dates[] = {"2027-01-3-",       "2027-01-1-", "2027-1-01",    "2027-01-1",
                           "2027/01/31",       "2027-01-32", "2027-02-29",   "2027-13-01",
                           "2027-00-10",       "0000-01-01", " 2027-01-31",  "2027-01-31 ",
                           "2027-01-31T00:00", "+027-01-31", "2027-01-31\n", "27-01-31",
                           "2027-001-31",      "2027-0a-31"};
    for (const auto& [name, values] :
         {std::pair{"m", std::vector<const char*>(std::begin(months), std::end(months))},
          std::pair{"d", std::vector<const char*>(std::begin(dates), std::end(dates))}}) {
        for (const char* value : values) {
            const json body = {{name, value}};
            auto posted = visit.post("/api/test/readers", body);
            auto got = visit.get("/api/test/readers?" + std::string(name) + "=" +
                                 httplib::detail::encode_query_param(value));
            for (const auto* answer : {&posted, &got}) {
                ASSERT_TRUE(*answer) << value;
                EXPECT_EQ((*answer)->status, 400) << name << "=" << value;
                EXPECT_EQ(json::parse((*answer)->body)["messages"][0]["text"],
                          std::string("Invalid field ") + name)
                    << value;
            }
        }
    }
    EXPECT_EQ(visit.getJson("/api/test/readers?m=256701&d=2028-02-29")["date"], "2028-02-29");
}

TEST_F(Calls, EveryRefusalIs403WithAnErrorBox) {
    test::Visit visit(server);
    visit.start();
    auto session = sessionOf(visit);
    const struct {
        const char* path;
        bool visitor, user, administrator;  // allowed before login, as a user, as 83527
    } cases[] = {
        {"/api/test/visitor", true, true, true},     {"/api/test/logged-in", false, true, true},
        {"/api/test/catalogue", false, false, true}, {"/api/test/settings", true, false, false},
        {"/api/test/forbid", false, false, false},
    };
    const std::pair<const char*, bool> states[] = {
        {"visitor", false}, {"user", true}, {"83527", true}};
    for (int state = 0; state < 3; ++state) {
        session->loggedIn = states[state].second;
        session->fields.UserCode = state == 2 ? "83527" : "10001";
        for (const auto& c : cases) {
            bool allowed = state == 0 ? c.visitor : state == 1 ? c.user : c.administrator;
            auto answer = visit.post(c.path);
            ASSERT_TRUE(answer);
            EXPECT_EQ(answer->status, allowed ? 200 : 403)
                << c.path << " as " << states[state].first;
            auto body = json::parse(answer->body);
            if (allowed) {
                EXPECT_EQ(body["ran"], true) << c.path;
            } else {
                EXPECT_EQ(body["failed"], true) << c.path;
                EXPECT_EQ(body["messages"][0]["kind"], "error") << c.path;
            }
        }
    }
}

// A fault's detail is for the log: the user gets the general box. The database's refusal of the
// values is the user's to read, and nobody's fault.
TEST_F(Calls, ErrorsAreLoggedWithUserAndRouteButNeverTheBody) {
    test::Visit visit(server);
    visit.start();
    sessionOf(visit)->fields.UserCode = "10001";
    auto answer = visit.post("/api/test/fail", {{"password", "S3cret"}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    auto body = json::parse(answer->body);
    EXPECT_EQ(body["failed"], true);
    EXPECT_EQ(body["messages"],
              (json{{{"kind", "information"}, {"text", "before"}, {"buttons", {"OK"}}},
                    {{"kind", "error"}, {"text", web::kGeneralError}, {"buttons", {"OK"}}}}));
    auto log = logText();
    EXPECT_NE(log.find("Error in POST /api/test/fail (user 10001): disk full"), std::string::npos)
        << log;
    EXPECT_EQ(log.find("S3cret"), std::string::npos);

    // A refusal is the rule speaking, not an error: shown, not logged.
    auto refused = json::parse(visit.post("/api/test/refuse")->body);
    EXPECT_EQ(refused["failed"], true);
    EXPECT_EQ(refused["messages"][0]["text"], "not now");
    EXPECT_EQ(logText().find("not now"), std::string::npos);

    auto duplicate = json::parse(visit.post("/api/test/refused-values")->body);
    EXPECT_EQ(duplicate["failed"], true);
    EXPECT_EQ(duplicate["messages"], (json{{{"kind", "error"},
                                            {"text",
                                             "รหัส: มีข้อมูลนี้อยู่แล้ว ไม่สามารถบันทึกซ้ำได้\n"
                                             "(UNIQUE constraint failed: employees.code)"},
                                            {"buttons", {"OK"}}}}));
    EXPECT_EQ(logText().find("UNIQUE"), std::string::npos);
}

// A read that lost to another user's locks runs once more and answers as if nothing happened; a
// second loss, and a write's first, answer with a box that says so. A write never runs twice.
TEST_F(Calls, ALostLockRunsAReadOnceMoreAndNeverAWrite) {
    test::Visit visit(server);
    visit.start();
    auto body = [](const httplib::Result& answer) {
        EXPECT_TRUE(answer && answer->status == 200);
        return answer ? json::parse(answer->body) : json();
    };
    auto box = [](const char* kind, std::string text) {
        return json{{"kind", kind}, {"text", std::move(text)}, {"buttons", {"OK"}}};
    };
    EXPECT_EQ(body(visit.get("/api/test/busy-once")),
              (json{{"runs", 2}, {"messages", {box("information", "run 2")}}}));
    EXPECT_EQ(body(visit.get("/api/test/busy-always")),
              (json{{"failed", true},
                    {"messages", {box("information", "run 2"), box("error", web::kReadBusy)}}}));
    EXPECT_EQ(body(visit.post("/api/test/busy-always/write")),
              (json{{"failed", true},
                    {"messages", {box("information", "run 3"), box("error", web::kWriteBusy)}}}));
    EXPECT_NE(logText().find("Error in GET /api/test/busy-once (user -): deadlock victim (1205)"),
              std::string::npos);
}

TEST_F(Calls, AFieldWrittenAsTextIsPartOfTheAnswer) {
    test::Visit visit(server);
    visit.start();
    auto answer = visit.get("/api/test/raw");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(
        json::parse(answer->body),
        (json{{"count", 1},
              {"rows", {{{"name", "สมศรี"}}}},
              {"messages", {{{"kind", "information"}, {"text", "listed"}, {"buttons", {"OK"}}}}}}));
}

TEST_F(Calls, MalformedBodiesAndTargetsAre400WithAnErrorBox) {
    test::Visit visit(server);
    visit.start();
    const std::pair<std::string, const char*> bodies[] = {
        {"[1,2]", "Invalid request body"},
        {"\"text\"", "Invalid request body"},
        {"{\"a\":", "Invalid request body"},
        {"{} {}", "Invalid request body"},
    };
    for (const auto& [body, text] : bodies) {
        auto answer =
            visit.client().Post("/api/test/readers", visit.headers(), body, "application/json");
        ASSERT_TRUE(answer) << body;
        EXPECT_EQ(answer->status, 400) << body;
        EXPECT_EQ(json::parse(answer->body)["messages"][0]["text"], text) << body;
    }
    auto badQuery = visit.get("/api/test/readers?i=%zz");
    ASSERT_TRUE(badQuery);
    EXPECT_EQ(badQuery->status, 400);
    EXPECT_EQ(json::parse(badQuery->body)["failed"], true);
}

TEST_F(Calls, ARouteEndingInASlashReadsTheNextSegmentAsItsName) {
    test::Visit visit(server);
    visit.start();
    const struct {
        const char* path;
        int status;
        const char* name;
    } cases[] = {
        {"/api/test/segment/abc.pdf", 200, "abc.pdf"}, {"/api/test/segment/", 200, ""},
        {"/api/test/segment/?name=query", 200, ""},  // the path's, never the query's
        {"/api/test/segment/a%20b", 200, "a b"},       {"/api/test/segment/a/b", 404, nullptr},
        {"/api/test/segment", 404, nullptr},           {"/api/test/segments", 404, nullptr},
    };
    for (const auto& c : cases) {
        auto answer = visit.get(c.path);
        ASSERT_TRUE(answer) << c.path;
        EXPECT_EQ(answer->status, c.status) << c.path;
        if (c.name) {
            EXPECT_EQ(json::parse(answer->body)["name"], c.name) << c.path;
        }
    }
}

}  // namespace
