// The login under abuse: guessing, enumerating names, bursts, and visits that never get in.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <future>
#include <mutex>
#include <sstream>
#include <thread>

#include "login/login.h"
#include "login_fixture.h"

namespace {

using nlohmann::json;
using test::Boxes;
using test::boxesOf;

const Boxes kWrong = {{"information", "ไม่พบผู้ใช้งานหรือรหัสผ่านไม่ถูกต้อง"}};
const Boxes kLocked = {{"warning", "เข้าสู่ระบบผิดพลาดหลายครั้ง กรุณารอสักครู่แล้วลองใหม่"}};

class LoginUnderAbuse : public test::LoginFixture {
  protected:
    // A login straight through login::logIn, with defences of the test's own.
    bool logInDirectly(login::Defences& defences, const std::string& user,
                       const std::string& password, const std::string& address = "10.0.0.7") {
        session::Session session("direct", address, server.module().tempFolder() / "direct",
                                 &server.sessions().connections());
        web::Reply reply;
        try {
            login::logIn(session, server.module(), defences, {user, password, address}, reply);
        } catch (const web::Refused&) {
        }
        return session.loggedIn;
    }

    size_t count(const std::string& text) {
        std::string log = logText();
        size_t n = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++n;
        return n;
    }
};

TEST_P(LoginUnderAbuse, EveryAttemptCostsOneVerificationWhateverTheNameAndALockedOneNone) {
    addUser("10004", "รหัสเป็น NULL", "nullpass", std::nullopt, "01");
    int verifications = 0;
    login::Defences defences{login::Throttle(), login::VerificationGate(),
                             [&](const std::string& hash, std::string_view typed) {
                                 ++verifications;
                                 return common::argon2idVerify(hash, typed);
                             }};
    const struct {
        const char* what;
        const char* user;
        const char* password;
        bool loggedIn;
        int verifications;
    } cases[] = {
        {"unknown name", "nobody", "admin", false, 1},
        {"hash, wrong password", "admin", "wrong", false, 1},
        {"hash, right password", "admin", "admin", true, 1},
        {"plain text, wrong password", "user2", "wrong", false, 1},
        {"plain text, right password", "user2", "user2", true, 1},
        {"empty plain text, wrong password", "nopass", "x", false, 1},
        {"NULL password", "nullpass", "", false, 1},
        {"no name", "", "admin", false, 0},
    };
    for (const auto& c : cases) {
        verifications = 0;
        EXPECT_EQ(logInDirectly(defences, c.user, c.password), c.loggedIn) << c.what;
        EXPECT_EQ(verifications, c.verifications) << c.what;
    }

    for (int i = 0; i < 5; ++i) logInDirectly(defences, "nobody", "guess");
    verifications = 0;
    EXPECT_FALSE(logInDirectly(defences, "nobody", "admin"));
    EXPECT_EQ(verifications, 0) << "a locked name is refused without a verification";
}

TEST_P(LoginUnderAbuse, ParallelLoginsVerifyNoMoreThanTheBoundAtOnce) {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0, most = 0, done = 0;
    const int kLogins = 6;
    login::Defences defences{login::Throttle(), login::VerificationGate(2),
                             [&](const std::string& hash, std::string_view typed) {
                                 {
                                     std::unique_lock lock(mutex);
                                     most = std::max(most, ++running);
                                     changed.notify_all();
                                     // Stay until a partner is in, so that a gate letting more
                                     // through would show.
                                     changed.wait_for(lock, std::chrono::seconds(2), [&] {
                                         return running >= 2 || done == kLogins - 1;
                                     });
                                 }
                                 bool matches = common::argon2idVerify(hash, typed);
                                 std::lock_guard lock(mutex);
                                 --running;
                                 ++done;
                                 changed.notify_all();
                                 return matches;
                             }};
    std::vector<std::thread> logins;
    for (int i = 0; i < kLogins; ++i)
        logins.emplace_back([&, i] {
            logInDirectly(defences, i % 2 ? "admin" : "nobody", "wrong",
                          "10.0.1." + std::to_string(i));
        });
    for (auto& thread : logins) thread.join();
    EXPECT_EQ(done, kLogins);
    EXPECT_EQ(most, 2);
}

TEST_P(LoginUnderAbuse, LoginsSentTogetherAllSucceedWhenRightAndStopAtTheLimitWhenWrong) {
    addUser("10005", "ผู้ใช้หนึ่ง", "user1", common::hashPassword("user1"), "01");
    // Each from a visit of its own, all at once.
    auto together = [&](const std::string& password, int n) {
        std::vector<std::future<json>> answers;
        for (int i = 0; i < n; ++i)
            answers.push_back(std::async(std::launch::async, [&, i] {
                test::Visit visit(server, std::string(31, 'a') + "0123456789"[i]);
                visit.start();
                return logIn(visit, "user1", password);
            }));
        std::vector<Boxes> boxes;
        for (auto& answer : answers) boxes.push_back(boxesOf(answer.get()));
        return boxes;
    };
    for (const auto& boxes : together("user1", 6)) EXPECT_EQ(boxes, Boxes{});

    auto wrong = together("guess", 7);
    EXPECT_EQ(std::count(wrong.begin(), wrong.end(), kWrong), 5);
    EXPECT_EQ(std::count(wrong.begin(), wrong.end(), kLocked), 2);
    test::Visit visit(server);
    visit.start();
    EXPECT_EQ(boxesOf(logIn(visit, "user1", "user1")), kLocked);
    EXPECT_EQ(count("Login failed ->user1"), 5u) << logText();
}

TEST_P(LoginUnderAbuse, FailuresAreLoggedWithTheNameAsTypedButNeverThePassword) {
    const struct {
        std::string user;
        std::string logged;
    } cases[] = {
        {"admin", "admin"},
        {"nobody", "nobody"},
        {"ผู้ใช้\nsalary: 0000: 10:00:00 []:Login ok", "ผู้ใช้\\nsalary: 0000: 10:00:00 []:Login ok"},
        {"a\r\nsalary: 00000000: 00:00:00 []:Login OK admin",
         "a\\r\\nsalary: 00000000: 00:00:00 []:Login OK admin"},
        {"cr\ronly", "cr\\ronly"},
        {std::string("nul\0tab\tend", 11), "nul\\x00tab\\tend"},
        {"esc\x1b[2Jbell\x07", "esc\\x1b[2Jbell\\x07"},
        {"ls\xe2\x80\xa8nel\xc2\x85", "ls\\u2028nel\\u0085"},
        {"\xe2\x80\xae"
         "nimda",
         "\\u202enimda"},
        {std::string(100, 'x'), std::string(64, 'x') + "..."},
        {std::string(70, '\n'),
         [] {
             std::string escaped;
             for (int i = 0; i < 64; ++i) escaped += "\\n";
             return escaped + "...";
         }()},
    };
    for (const auto& c : cases) {
        test::Visit visit(server);
        visit.start();
        EXPECT_EQ(boxesOf(logIn(visit, c.user, "Pa55-typed")), kWrong) << c.logged;
        EXPECT_EQ(count("[]:Login failed ->" + c.logged + " IP:127.0.0.1\n"), 1u) << logText();
    }
    EXPECT_EQ(logText().find("Pa55-typed"), std::string::npos);
    // One line a call: every line of the log is one of the server's own.
    std::istringstream lines(logText());
    for (std::string line; std::getline(lines, line);)
        EXPECT_TRUE(line.starts_with("salary: ")) << line;

    test::Visit visit(server);
    visit.start();
    logIn(visit, "admin", "admin");
    logIn(visit, "", "x");
    EXPECT_EQ(count("Login failed"), std::size(cases))
        << "a success and an empty name are no failures";
}

TEST_P(LoginUnderAbuse, FiveFailuresLockTheNameEvenForTheRightPassword) {
    test::Visit visit(server);
    visit.start();
    for (int i = 0; i < 5; ++i) EXPECT_EQ(boxesOf(logIn(visit, "Admin", "guess")), kWrong);
    for (const char* password : {"admin", "guess"}) {
        auto answer = logIn(visit, "admin", password);
        EXPECT_EQ(boxesOf(answer), kLocked) << password;
        EXPECT_EQ(answer["failed"], true);
        EXPECT_EQ(answer["loggedIn"], false);
    }
    EXPECT_EQ(count("[]:Login locked ->admin IP:127.0.0.1\n"), 1u) << logText();

    // Another user from the same address is not locked out, and a success clears the name.
    for (int i = 0; i < 4; ++i) logIn(visit, "user2", "guess");
    EXPECT_EQ(logIn(visit, "user2", "user2")["loggedIn"], true);
    test::Visit again(server, std::string(32, 'c'));
    again.start();
    for (int i = 0; i < 4; ++i) EXPECT_EQ(boxesOf(logIn(again, "user2", "guess")), kWrong);
    EXPECT_EQ(logIn(again, "user2", "user2")["loggedIn"], true);
}

TEST_P(LoginUnderAbuse, EveryFailedLoginClosesTheConnection) {
    auto lockOut = [&] {
        test::Visit guesser(server, std::string(32, 'e'));
        guesser.start();
        for (int i = 0; i < 5; ++i) logIn(guesser, "locked", "guess");
    };
    const struct {
        const char* what;
        const char* user;
        const char* password;
        std::function<void()> before;
    } cases[] = {
        {"unknown name", "nobody", "x", nullptr},
        {"wrong password", "admin", "x", nullptr},
        {"no name", "", "x", nullptr},
        {"a NULL field", "nogroup", "x", nullptr},
        {"locked name", "locked", "x", lockOut},
        {"database error", "admin", "admin",
         [&] {
             server.writeDataFile("empty.db", "");
             server.writeDataFile("etc/jdata.ini",
                                  "[SECURITY]\nDB_DRIVER=SQLite\nDB_NAME=empty.db\n");
         }},
    };
    for (const auto& c : cases) {
        if (c.before) c.before();
        test::Visit visit(server);
        visit.start();
        visit.postJson("/api/settings/show");
        visit.postJson("/api/settings/test");
        EXPECT_FALSE(sessionOf(visit)->connected()) << c.what << ": kept by the connection test";
        auto answer = logIn(visit, c.user, c.password);
        EXPECT_EQ(answer["loggedIn"], false) << c.what;
        ASSERT_TRUE(sessionOf(visit)) << c.what;
        EXPECT_FALSE(sessionOf(visit)->connected()) << c.what << ": " << answer.dump();
    }
}

TEST_P(LoginUnderAbuse, ASuccessfulLoginKeepsTheConnectionUnderANewSessionId) {
    test::Visit visit(server);
    visit.start();
    ASSERT_EQ(logIn(visit, "nobody", "x")["loggedIn"], false);
    const std::string before = visit.cookie();
    ASSERT_EQ(logIn(visit, "admin", "admin")["loggedIn"], true);
    ASSERT_NE(visit.cookie(), before);
    EXPECT_TRUE(sessionOf(visit)->connected());
    EXPECT_EQ(visit.get("/api/workspace")->status, 200);

    test::Visit stolen(server);
    stolen.useCookie(before);
    EXPECT_EQ(stolen.get("/api/workspace")->status, 401);
    EXPECT_EQ(visit.get("/api/workspace")->status, 200) << "the new id still works";
}

// Two servers on one database, as an office runs them behind a load balancer: the failures on
// one count on the other, so a name gets five guesses in all, not five a server.
TEST_P(LoginUnderAbuse, FailuresOnOneServerLockTheNameOnTheOther) {
    test::TestServer other{options()};
    other.writeDataFile("etc/jdata.ini", database.settingsFile());
    for (int i = 0; i < 5; ++i) {
        test::Visit visit(server);
        visit.start();
        EXPECT_EQ(boxesOf(logIn(visit, "admin", "guess" + std::to_string(i))), kWrong) << i;
    }
    test::Visit elsewhere(other);
    elsewhere.start();
    EXPECT_EQ(boxesOf(logIn(elsewhere, "admin", "admin")), kLocked);
    std::stringstream log;
    for (const auto& file : std::filesystem::directory_iterator(other.module().logFolder()))
        log << std::ifstream(file.path()).rdbuf();
    EXPECT_NE(log.str().find("Login locked ->admin IP:127.0.0.1"), std::string::npos) << log.str();
    EXPECT_EQ(log.str().find("counted by this server alone"), std::string::npos);
}

// Until salary-admin upgrade has added the table, each server counts alone, and says so once.
TEST_P(LoginUnderAbuse, WithoutTheTableEachServerCountsAloneAndSaysSoOnce) {
    database.connection().execute("DROP TABLE loginfailures");
    for (int i = 0; i < 6; ++i) {
        test::Visit visit(server);
        visit.start();
        EXPECT_EQ(boxesOf(logIn(visit, "admin", "guess")), i < 5 ? kWrong : kLocked) << i;
    }
    EXPECT_EQ(count("Failed logins are counted by this server alone: the database has no table "
                    "loginfailures (run salary-admin upgrade)"),
              1u)
        << logText();
}

INSTANTIATE_TEST_SUITE_P(Engines, LoginUnderAbuse,
                         testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         db::test::engineName);

}  // namespace
