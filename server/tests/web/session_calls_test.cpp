// How the calls of sessions run: one at a time per session, in arrival order, without holding
// workers while they wait, beside other sessions; progress calls beside the session's own; a
// repeated request id answered from memory; a second long job refused while one runs.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

#include "support/test_server.h"

namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// A door that handlers wait at until the test opens it (never for more than ten seconds).
class Gate {
  public:
    void open() { opened_.set_value(); }
    void wait() const { future_.wait_for(10s); }

  private:
    std::promise<void> opened_;
    std::shared_future<void> future_ = opened_.get_future().share();
};

class SessionCalls : public testing::Test {
  protected:
    SessionCalls() : server(options()) {}

    test::ServerOptions options() {
        test::ServerOptions options;
        options.routes = [this](web::WebServer& web) {
            web.post("/api/test/wait", web::Access::Visitor, [this](web::Call& call) {
                call.reply.data["waited"] = call.text("who");
                gate.wait();
            });
            web.post("/api/test/record", web::Access::Visitor, [this](web::Call& call) {
                if (++active > 1) overlapped = true;
                std::this_thread::sleep_for(20ms);
                {
                    std::lock_guard guard(mutex);
                    order.push_back(*call.integer("n"));
                }
                --active;
            });
            web.post("/api/test/count", web::Access::Visitor, [this](web::Call& call) {
                if (call.text("wait") == "yes") gate.wait();
                call.reply.data["runs"] = ++runs;
                call.reply.renewSession = call.text("renew") == "yes";
            });
            web.post("/api/test/long", web::Access::Visitor, [this](web::Call& call) {
                call.session.progress.set(40, "copying");
                gate.wait();
                call.session.progress.set(100);
            });
            for (const char* path : {"/api/test/job", "/api/test/other-job"})
                web.job(
                    path, web::Access::Visitor,
                    [this](web::Call& call) {
                        call.reply.data["job"] = ++jobs;
                        if (call.text("wait") != "yes") return;
                        jobStarted.open();
                        gate.wait();
                    },
                    "busy");
            web.progress("/api/test/progress", [](const session::Progress::State& state,
                                                  web::Reply& reply) {
                reply.data = {
                    {"running", state.running}, {"percent", state.percent}, {"step", state.step}};
            });
        };
        return options;
    }

    // Each call on a connection of its own, as a browser's parallel calls would be.
    httplib::Result post(const test::Visit& visit, const std::string& path, const json& body,
                         const httplib::Headers& extra = {}) {
        return post(visit.headers(), path, body, extra);
    }
    httplib::Result post(httplib::Headers headers, const std::string& path, const json& body,
                         const httplib::Headers& extra) {
        headers.insert(extra.begin(), extra.end());
        return server.client()->Post(path, headers, body.dump(), "application/json");
    }
    std::future<httplib::Result> postLater(const test::Visit& visit, const std::string& path,
                                           const json& body, httplib::Headers extra = {}) {
        return std::async(std::launch::async, [=, this, headers = visit.headers()] {
            return post(headers, path, body, extra);
        });
    }

    Gate gate;
    Gate jobStarted;
    std::atomic<int> jobs = 0;
    std::mutex mutex;
    std::vector<int64_t> order;
    std::atomic<int> active = 0;
    std::atomic<bool> overlapped = false;
    std::atomic<int> runs = 0;
    test::TestServer server;  // last: stopped before the state its handlers use
};

TEST_F(SessionCalls, OneSessionsCallsRunOneAtATimeInArrivalOrder) {
    test::Visit visit(server);
    visit.start();
    auto first = postLater(visit, "/api/test/wait", {{"who", "first"}});
    std::this_thread::sleep_for(200ms);
    std::vector<std::future<httplib::Result>> queued;
    for (int n = 1; n <= 5; ++n) {
        queued.push_back(postLater(visit, "/api/test/record", {{"n", n}}));
        std::this_thread::sleep_for(200ms);  // so that they arrive in this order
    }
    EXPECT_EQ(queued[0].wait_for(0ms), std::future_status::timeout) << "ran beside the first";
    gate.open();
    EXPECT_EQ(first.get()->status, 200);
    for (auto& call : queued) EXPECT_EQ(call.get()->status, 200);
    EXPECT_EQ(order, (std::vector<int64_t>{1, 2, 3, 4, 5}));
    EXPECT_FALSE(overlapped);
}

TEST_F(SessionCalls, ASlowCallOfOneSessionDelaysNoOtherSession) {
    test::Visit slow(server, std::string(32, 'a'));
    test::Visit other(server, std::string(32, 'b'));
    slow.start();
    other.start();
    auto blocked = postLater(slow, "/api/test/wait", {{"who", "slow"}});
    // More calls of the slow session than the pool has workers (4): waiting, they hold none.
    std::vector<std::future<httplib::Result>> waiting;
    for (int n = 1; n <= 6; ++n) waiting.push_back(postLater(slow, "/api/test/record", {{"n", n}}));
    std::this_thread::sleep_for(200ms);

    auto answered = postLater(other, "/api/test/record", {{"n", 99}});
    ASSERT_EQ(answered.wait_for(5s), std::future_status::ready) << "held up by another session";
    EXPECT_EQ(answered.get()->status, 200);
    EXPECT_EQ(blocked.wait_for(0ms), std::future_status::timeout);
    gate.open();
    EXPECT_EQ(json::parse(blocked.get()->body)["waited"], "slow");
    for (auto& call : waiting) EXPECT_EQ(call.get()->status, 200);
}

TEST_F(SessionCalls, ProgressIsAnsweredWhileTheSessionsLongCallRuns) {
    test::Visit visit(server);
    visit.start();
    auto longCall = postLater(visit, "/api/test/long", json::object());
    json progress = json::object();
    for (int tries = 0; tries < 100 && progress.value("percent", 0) != 40; ++tries) {
        std::this_thread::sleep_for(20ms);
        progress = visit.getJson("/api/test/progress");
    }
    EXPECT_EQ(progress, (json{{"running", true}, {"percent", 40}, {"step", "copying"}}));
    EXPECT_EQ(longCall.wait_for(0ms), std::future_status::timeout);
    gate.open();
    EXPECT_EQ(longCall.get()->status, 200);
    auto after = visit.getJson("/api/test/progress");
    EXPECT_EQ(after["running"], false) << "the call is over, whatever it left behind";
    EXPECT_EQ(after["percent"], 100);
}

TEST_F(SessionCalls, ARepeatedRequestIdIsAnsweredFromMemoryWithoutRunningAgain) {
    test::Visit visit(server);
    visit.start();
    const httplib::Headers id{{"X-Request-Id", std::string(32, '7')}};
    // The call gives the session a new id; its repeat still carries the old cookie, as from a
    // browser that never got the answer.
    auto first = post(visit, "/api/test/count", {{"renew", "yes"}}, id);
    auto repeat = post(visit, "/api/test/count", {{"renew", "yes"}}, id);
    ASSERT_TRUE(first && repeat);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(repeat->status, first->status);
    EXPECT_EQ(repeat->body, first->body);
    EXPECT_EQ(repeat->get_header_value("Set-Cookie"), first->get_header_value("Set-Cookie"));
    EXPECT_FALSE(first->get_header_value("Set-Cookie").empty());
    // The old cookie opens nothing else.
    EXPECT_EQ(post(visit, "/api/test/count", json::object())->status, 401);

    visit.takeCookie(*first);
    auto runsOf = [](const httplib::Result& answer) { return json::parse(answer->body)["runs"]; };
    EXPECT_EQ(runsOf(post(visit, "/api/test/count", json::object(), id)), 1);
    EXPECT_EQ(runsOf(post(visit, "/api/test/count", json::object())), 2);
    EXPECT_EQ(runsOf(post(visit, "/api/test/count", json::object())), 3);
}

TEST_F(SessionCalls, ARepeatWhileTheFirstStillRunsWaitsForItsAnswer) {
    test::Visit visit(server);
    visit.start();
    const httplib::Headers id{{"X-Request-Id", std::string(32, 'c')}};
    auto first = postLater(visit, "/api/test/count", {{"wait", "yes"}}, id);
    std::this_thread::sleep_for(200ms);
    auto repeat = postLater(visit, "/api/test/count", {{"wait", "yes"}}, id);
    EXPECT_EQ(repeat.wait_for(200ms), std::future_status::timeout);
    gate.open();
    auto firstAnswer = first.get();
    auto repeatAnswer = repeat.get();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(repeatAnswer->body, firstAnswer->body);
    EXPECT_EQ(repeatAnswer->get_header_value("Set-Cookie"),
              firstAnswer->get_header_value("Set-Cookie"));
}

TEST_F(SessionCalls, RequestIdsMustHaveTheirShapeAndBelongToOneCall) {
    test::Visit visit(server);
    visit.start();
    const httplib::Headers id{{"X-Request-Id", std::string(32, 'd')}};
    EXPECT_EQ(post(visit, "/api/test/record", {{"n", 1}}, id)->status, 200);
    auto reused = post(visit, "/api/test/wait", {{"who", "x"}}, id);
    EXPECT_EQ(reused->status, 400);
    for (const char* bad :
         {"abc", "0123456789ABCDEF0123456789ABCDEF", "../../../../../../../../../../.."}) {
        auto answer = post(visit, "/api/test/record", {{"n", 2}}, {{"X-Request-Id", bad}});
        EXPECT_EQ(answer->status, 400) << bad;
    }
    std::lock_guard guard(mutex);
    EXPECT_EQ(order, std::vector<int64_t>{1});
}

TEST_F(SessionCalls, ASecondJobOfASessionIsRefusedAtOnceWhileTheFirstRuns) {
    test::Visit visit(server);
    visit.start();
    const httplib::Headers firstId{{"X-Request-Id", std::string(32, 'e')}};
    auto first = postLater(visit, "/api/test/job", {{"wait", "yes"}}, firstId);
    jobStarted.wait();

    // Answered while the first still waits at the gate: not queued behind it.
    const json busy = {{"messages", {{{"kind", "warning"}, {"text", "busy"}, {"buttons", {"OK"}}}}},
                       {"failed", true}};
    for (const auto& [path, id] : std::vector<std::pair<std::string, std::string>>{
             {"/api/test/job", std::string(32, 'f')},
             {"/api/test/other-job", std::string(32, '9')},
             {"/api/test/other-job", ""}}) {
        httplib::Headers headers;
        if (!id.empty()) headers.emplace("X-Request-Id", id);
        auto answer = post(visit, path, json::object(), headers);
        ASSERT_TRUE(answer) << path;
        EXPECT_EQ(answer->status, 200) << path;
        EXPECT_EQ(json::parse(answer->body), busy) << path << " " << id;
    }
    // Other sessions and the session's other calls are not held up by the claim.
    test::Visit other(server, std::string(32, 'b'));
    other.start();
    EXPECT_EQ(json::parse(post(other, "/api/test/job", json::object())->body)["job"], 2);

    // The first call's own resend waits for its answer, as any repeat does.
    auto resend = postLater(visit, "/api/test/job", {{"wait", "yes"}}, firstId);
    EXPECT_EQ(resend.wait_for(200ms), std::future_status::timeout);
    gate.open();
    auto firstAnswer = first.get();
    EXPECT_EQ(json::parse(firstAnswer->body)["job"], 1);
    EXPECT_EQ(resend.get()->body, firstAnswer->body);

    // Answered, the first gives its claim back.
    auto next = post(visit, "/api/test/other-job", json::object(),
                     {{"X-Request-Id", std::string(32, '8')}});
    EXPECT_EQ(json::parse(next->body)["job"], 3);
    EXPECT_EQ(jobs, 3);
}

}  // namespace
