#include "session/session_store.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "support/temp_folder.h"

namespace {

using namespace std::chrono_literals;

app::ServerSettings limits(std::chrono::milliseconds visitorTimeout, size_t maxVisitors) {
    app::ServerSettings settings;
    settings.sessionTimeout = 10min;
    settings.visitorTimeout = visitorTimeout;
    settings.maxVisitors = maxVisitors;
    return settings;
}

class SessionStore : public testing::Test {
  protected:
    bool alive(const std::shared_ptr<session::Session>& session) {
        return sessions.find(session->id()) != nullptr;
    }
    // A session as it is after its login.
    std::shared_ptr<session::Session> loggedIn() {
        auto session = sessions.create("10.0.0.1");
        sessions.renew(session->id());
        return session;
    }

    test::TempFolder temp;
    session::SessionStore sessions{limits(10min, 3), temp.path()};
};

TEST_F(SessionStore, PastTheCapTheLeastRecentlySeenVisitorEnds) {
    auto user = loggedIn();
    auto first = sessions.create("10.0.0.1");
    auto second = sessions.create("10.0.0.2");
    auto third = sessions.create("10.0.0.3");
    first->touch();
    auto fourth = sessions.create("10.0.0.4");
    EXPECT_FALSE(alive(second));
    for (const auto& session : {user, first, third, fourth}) EXPECT_TRUE(alive(session));
    EXPECT_EQ(sessions.visitors(), 3u);
}

TEST_F(SessionStore, LoggedInSessionsNeverMakeWayAndDoNotCount) {
    std::vector<std::shared_ptr<session::Session>> users;
    for (int i = 0; i < 5; ++i) users.push_back(loggedIn());
    for (int i = 0; i < 100; ++i) sessions.create("10.0.0.9");
    for (const auto& user : users) EXPECT_TRUE(alive(user));
    EXPECT_EQ(sessions.visitors(), 3u);
    EXPECT_EQ(sessions.size(), 8u);
}

TEST_F(SessionStore, AVisitorInTheMiddleOfARequestIsPassedOver) {
    auto busy = sessions.create("10.0.0.1");
    auto idle = sessions.create("10.0.0.2");
    sessions.create("10.0.0.3");
    std::promise<void> started, finish;
    std::thread request([&] {  // a request of `busy`, as the web layer runs it
        std::lock_guard serialized(busy->lock);
        started.set_value();
        finish.get_future().wait();
    });
    started.get_future().wait();
    sessions.create("10.0.0.4");
    finish.set_value();
    request.join();
    EXPECT_TRUE(alive(busy));
    EXPECT_FALSE(alive(idle));
}

TEST_F(SessionStore, EndedAndRenewedVisitorsLeaveRoom) {
    auto ended = sessions.create("10.0.0.1");
    auto renewed = sessions.create("10.0.0.2");
    auto kept = sessions.create("10.0.0.3");
    sessions.end(ended->id());
    sessions.renew(renewed->id());
    auto late = sessions.create("10.0.0.4");
    auto later = sessions.create("10.0.0.5");
    for (const auto& session : {renewed, kept, late, later}) EXPECT_TRUE(alive(session));
    EXPECT_EQ(sessions.visitors(), 3u);
}

TEST(SessionStoreTimeouts, VisitorsEndSoonerThanLoggedInSessions) {
    test::TempFolder temp;
    session::SessionStore sessions(limits(200ms, 1000), temp.path());
    auto visitor = sessions.create("10.0.0.1");
    auto user = sessions.create("10.0.0.2");
    std::string userId = sessions.renew(user->id());
    std::this_thread::sleep_for(500ms);
    sessions.endExpired();
    EXPECT_EQ(sessions.find(visitor->id()), nullptr);
    EXPECT_EQ(sessions.find(userId), user);
    EXPECT_EQ(sessions.visitors(), 0u);
}

TEST(SessionStoreTimeouts, AVisitorNeverOutlivesTheSessionTimeout) {
    test::TempFolder temp;
    app::ServerSettings settings = limits(10min, 1000);
    settings.sessionTimeout = 200ms;
    session::SessionStore sessions(settings, temp.path());
    auto visitor = sessions.create("10.0.0.1");
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(sessions.find(visitor->id()), nullptr);
}

}  // namespace
