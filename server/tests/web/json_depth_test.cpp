// JSON bodies nested too deep: refused while they are parsed, on every kind of route that reads
// one, with the answer of any other malformed body; the server answers on.
#include <gtest/gtest.h>

#include "support/test_server.h"

namespace {

using nlohmann::json;

const size_t kLimit = web::Limits{}.maxJsonDepth;
const char* const kInvalidBody = "Invalid request body";

// {"field":[[...]]}: `depth` levels in all, the object around the arrays included.
std::string nestedArrays(const std::string& field, size_t depth) {
    return "{\"" + field + "\":" + std::string(depth - 1, '[') + std::string(depth - 1, ']') + "}";
}

// {"a":{"a":...{}}}: `depth` objects.
std::string nestedObjects(size_t depth) {
    std::string text;
    for (size_t i = 1; i < depth; ++i) text += "{\"a\":";
    return text + "{}" + std::string(depth - 1, '}');
}

// The program's routes whose handlers read a nested field of a JSON body: saves (JSON answers),
// exports (downloads), a job, and the login, open to any visitor.
const struct {
    const char* path;
    const char* field;
} kRoutes[] = {
    {"/api/personnel/save", "values"},
    {"/api/catalogue/save", "values"},
    {"/api/personnel/export", "order"},
    {"/api/ledger/item/export", "order"},
    {"/api/documents/monthly/export", "order"},
    {"/api/documents/payslips", "order"},
    {"/api/login", "username"},
};

class DeepJson : public testing::Test {
  protected:
    static test::ServerOptions options() {
        test::ServerOptions options;
        options.routes = [](web::WebServer& web) {
            web.post("/api/test/fields", web::Access::Visitor,
                     [](web::Call& call) { call.reply.data["fields"] = call.body.size(); });
        };
        return options;
    }

    // A visit the server takes for the catalogue administrator's. No database is needed: a
    // refusal comes before any handler, and a handler that runs fails on its own terms.
    test::Visit administrator() {
        test::Visit visit(server);
        visit.start();
        const auto& cookie = visit.cookie();
        auto session = server.sessions().find(cookie.substr(cookie.find('=') + 1));
        std::lock_guard serialized(session->lock);
        session->loggedIn = true;
        session->fields.UserCode = session::kCatalogueAdministrator;
        return visit;
    }

    static httplib::Result post(test::Visit& visit, const std::string& path,
                                const std::string& body) {
        return visit.client().Post(path, visit.headers(), body, "application/json");
    }

    static std::string firstBoxText(const httplib::Result& answer) {
        auto body = json::parse(answer->body, nullptr, false);
        return body.contains("messages") ? body["messages"][0].value("text", "") : "";
    }

    test::TestServer server{options()};
};

TEST_F(DeepJson, TheLimitIsReadAndOneLevelMoreIsRefused) {
    test::Visit visit(server);
    visit.start();
    const struct {
        const char* what;
        std::string body;
        bool read;
    } cases[] = {
        {"arrays at the limit", nestedArrays("f", kLimit), true},
        {"arrays one over", nestedArrays("f", kLimit + 1), false},
        {"objects at the limit", nestedObjects(kLimit), true},
        {"objects one over", nestedObjects(kLimit + 1), false},
        {"brackets in text are no nesting", "{\"f\":\"" + std::string(100, '[') + "\"}", true},
        {"nor after an escaped quote", "{\"f\":\"\\\"" + std::string(100, '{') + "\"}", true},
        {"a deep beginning that never closes", "{\"f\":" + std::string(kLimit * 2, '['), false},
    };
    for (const auto& c : cases) {
        auto answer = post(visit, "/api/test/fields", c.body);
        ASSERT_TRUE(answer) << c.what;
        if (c.read) {
            EXPECT_EQ(answer->status, 200) << c.what;
            EXPECT_EQ(json::parse(answer->body)["fields"], 1) << c.what;
        } else {
            EXPECT_EQ(answer->status, 400) << c.what;
            EXPECT_EQ(firstBoxText(answer), kInvalidBody) << c.what;
        }
    }
}

TEST_F(DeepJson, EveryRouteRefusesOneLevelOverTheLimitBeforeItsHandler) {
    test::Visit visit = administrator();
    for (const auto& route : kRoutes) {
        auto over = post(visit, route.path, nestedArrays(route.field, kLimit + 1));
        ASSERT_TRUE(over) << route.path;
        EXPECT_EQ(over->status, 400) << route.path;
        EXPECT_EQ(firstBoxText(over), kInvalidBody) << route.path;
        // At the limit the handler has the body: whatever it makes of it, not this refusal.
        auto at = post(visit, route.path, nestedArrays(route.field, kLimit));
        ASSERT_TRUE(at) << route.path;
        EXPECT_NE(firstBoxText(at), kInvalidBody) << route.path << ": " << at->body;
    }
}

TEST_F(DeepJson, AQuarterMillionLevelsAreRefusedAndTheServerAnswersOn) {
    test::Visit visit = administrator();
    for (const auto& route : kRoutes) {
        const std::string body = nestedArrays(route.field, 250'001);
        ASSERT_LT(body.size(), web::Limits{}.maxJsonBytes);
        auto answer = post(visit, route.path, body);
        ASSERT_TRUE(answer) << route.path;
        EXPECT_EQ(answer->status, 400) << route.path;
        EXPECT_EQ(firstBoxText(answer), kInvalidBody) << route.path;

        auto after = post(visit, "/api/test/fields", "{\"f\":[[1]]}");
        ASSERT_TRUE(after) << route.path;
        EXPECT_EQ(after->status, 200) << route.path;
    }
}

}  // namespace
