#pragma once
// A test server on a fresh ledger database (SQLite, or PostgreSQL when SALARY_TEST_PG is set)
// with a few users whose passwords are stored in each of the ways the login meets.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "common/password.h"
#include "support/ledger_database.h"
#include "support/test_server.h"

namespace test {

class LoginFixture : public testing::TestWithParam<db::Engine> {
  protected:
    void SetUp() override {
        if (!database.available()) GTEST_SKIP() << "SALARY_TEST_PG is not set";
        server.writeDataFile("etc/jdata.ini", database.settingsFile());
        addUser("83527", "ผู้ดูแลระบบ", "admin", common::hashPassword("admin"), "01");
        addUser("10001", "สมศรี ใจดี", "user2", "user2", "02");  // legacy plain text
        addUser("77  ", "รหัสมีช่องว่าง", "blanks", "pw", "01");
        addUser("10002", "ไม่มีรหัสผ่าน", "nopass", "", "01");
        addUser("10003", "ไม่มีกลุ่ม", "nogroup", "x", std::nullopt);
    }

    void addUser(const std::string& code, const std::string& name, const std::string& login,
                 std::optional<std::string> password, std::optional<std::string> group) {
        db::Value passwordValue = password ? db::Value(*password) : db::Value();
        db::Value groupValue = group ? db::Value(*group) : db::Value();
        database.connection().execute(
            "insert into musr (USRCODE, USRNAME, USRLOG, USRPASS, USRSTS, groupdata) "
            "values (:code, :name, :login, :password, '1', :grp)",
            {{"code", code},
             {"name", name},
             {"login", login},
             {"password", passwordValue},
             {"grp", groupValue}});
    }

    nlohmann::json logIn(test::Visit& visit, const std::string& user, const std::string& password) {
        return visit.postJson("/api/login", {{"username", user}, {"password", password}});
    }

    std::shared_ptr<session::Session> sessionOf(const test::Visit& visit) {
        const auto& cookie = visit.cookie();
        return server.sessions().find(cookie.substr(cookie.find('=') + 1));
    }

    db::Row stampOf(const std::string& login) {
        auto result = database.connection().query(
            "select LastConnect, LastIp from musr where USRLOG = :login", {{"login", login}});
        if (result.rows.size() != 1) throw std::runtime_error("no single user " + login);
        return result.rows[0];
    }

    std::string logText() {
        std::stringstream text;
        for (const auto& file : std::filesystem::directory_iterator(server.module().logFolder()))
            text << std::ifstream(file.path()).rdbuf();
        return text.str();
    }

    // More workers than failures before a lock: logins sent together are all under way at once.
    static test::ServerOptions options() {
        test::ServerOptions options;
        options.workerThreads = 8;
        return options;
    }

    test::LedgerDatabase database{GetParam()};
    test::TestServer server{options()};
};

using Boxes = std::vector<std::pair<std::string, std::string>>;

inline Boxes boxesOf(const nlohmann::json& answer) {
    Boxes boxes;
    for (const auto& box : answer.value("messages", nlohmann::json::array()))
        boxes.emplace_back(box["kind"], box["text"]);
    return boxes;
}

}  // namespace test
