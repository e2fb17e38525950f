#pragma once
// A test server on a small ledger of two data groups, "01" and "02": lookups, a few employees
// each (one of "01" without a code), their payment rows, a catalogue and one user per role.
// Runs on SQLite, and on PostgreSQL when SALARY_TEST_PG is set.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/ledger_database.h"
#include "support/test_server.h"

namespace test {

struct TestEmployee {
    std::optional<std::string> code;
    std::optional<std::string> name;
    std::string group;
    std::optional<std::string> sortby;
    std::optional<std::string> idcard;
    std::string status;
    std::string positionid;
    std::string dept;
    std::optional<std::string> password;
};

// Names and codes chosen so that no one of a group is part of another's.
inline const std::vector<TestEmployee>& twoGroupEmployees() {
    static const std::vector<TestEmployee> employees = {
        {"100001", "นายสมชาย ใจดี", "01", "1", "1100000000011", "001", "101", "D1", "secret"},
        {"100002", "Anna O'Brien", "01", "2", std::nullopt, "002", "102", "D2", std::nullopt},
        {"100003", "Sale 50% off_now [A]", "01", "  ", "", "001", "102", "D1", ""},
        {"100004", "ANNA Upper", "01", std::nullopt, "3100000000022", "001", "101", "D2",
         std::nullopt},
        {std::nullopt, "ยังไม่มีรหัส", "01", "9", std::nullopt, "001", "101", "D1", std::nullopt},
        {"200001", "นายประเสริฐ กลุ่มสอง", "02", "1", "1200000000033", "001", "201", "D1", "pw2"},
        {"200002", "Bella Second", "02", "2", std::nullopt, "001", "201", "D2", std::nullopt},
    };
    return employees;
}

class TwoGroupsFixture : public testing::TestWithParam<db::Engine> {
  protected:
    void SetUp() override {
        if (!database.available()) GTEST_SKIP() << "SALARY_TEST_PG is not set";
        server.writeDataFile("etc/jdata.ini", database.settingsFile());
        auto& c = database.connection();
        auto pairs = [&](const char* table, const char* columns,
                         std::vector<std::pair<std::string, std::string>> rows) {
            for (const auto& [code, name] : rows)
                c.execute(std::string("INSERT INTO ") + table + " (" + columns +
                              ") VALUES (:code, :name)",
                          {{"code", code}, {"name", name}});
        };
        pairs("SRgroup", "gcode, gname", {{"01", "กองคลัง"}, {"02", "กองช่าง"}});
        pairs("SRtype", "tcode, tname", {{"01", "ข้าราชการ"}});
        pairs("SRstatus", "stcode, stname", {{"001", "ปกติ"}, {"002", "Retired"}});
        pairs("SRposition", "pcode, pname",
              {{"101", "ผู้อำนวยการ"}, {"102", "Clerk_%"}, {"201", "นายช่าง"}});
        pairs("mdep", "DEPCODE, DEPNAME", {{"D1", "ฝ่ายบริหาร"}, {"D2", "Accounts [East]"}});
        for (const auto& e : twoGroupEmployees()) addEmployee(e);
        for (const char* code : {"100001", "100002", "200001"})
            for (const char* lcode : {"101", "201"})
                c.execute(
                    "INSERT INTO payment (montid, code, lcode, money) VALUES "
                    "('256701', :code, :lcode, 1000)",
                    {{"code", std::string(code)}, {"lcode", std::string(lcode)}});
        const struct {
            const char* lcode;
            int64_t lcase;
            const char* lname;
        } items[] = {
            {"101", 1, "เงินเดือน"}, {"102", 1, "ค่าครองชีพ"}, {"201", 2, "ภาษี"}, {"202", 2, "สหกรณ์"}};
        for (const auto& item : items)
            c.execute(
                "INSERT INTO datalist (lcode, lcase, lname, lsname, cstat) "
                "VALUES (:lcode, :lcase, :lname, :lname, :cstat)",
                {{"lcode", std::string(item.lcode)},
                 {"lcase", item.lcase},
                 {"lname", std::string(item.lname)},
                 {"cstat", true}});
        addUser("83527", "ผู้ดูแลระบบ", "admin", "01");
        addUser("10001", "ผู้ใช้กลุ่มหนึ่ง", "user1", "01");
        addUser("20001", "ผู้ใช้กลุ่มสอง", "user2", "02");
    }

    static db::Value optional(const std::optional<std::string>& text) {
        return text ? db::Value(*text) : db::Value();
    }

    // One payment row; gives its id.
    int64_t addPayment(const std::string& montid, const std::string& code, const std::string& lcode,
                       const char* money) {
        return database.connection().insertReturningId(
            "INSERT INTO payment (montid, code, lcode, money) VALUES (:montid, :code, :lcode, "
            ":money)",
            {{"montid", montid},
             {"code", code},
             {"lcode", lcode},
             {"money", db::Money::parse(money)}});
    }

    void addEmployee(const TestEmployee& e) {
        database.connection().execute(
            "INSERT INTO employees (code, name, groupdata, sortby, idcard, status, positionid, "
            "dept, types, password) VALUES (:code, :name, :grp, :sortby, :idcard, :status, "
            ":positionid, :dept, '01', :password)",
            {{"code", optional(e.code)},
             {"name", optional(e.name)},
             {"grp", e.group},
             {"sortby", optional(e.sortby)},
             {"idcard", optional(e.idcard)},
             {"status", e.status},
             {"positionid", e.positionid},
             {"dept", e.dept},
             {"password", optional(e.password)}});
    }

    // Passwords are the login names, in the legacy plain text the login still accepts.
    void addUser(const std::string& code, const std::string& name, const std::string& login,
                 const std::string& group) {
        database.connection().execute(
            "INSERT INTO musr (USRCODE, USRNAME, USRLOG, USRPASS, USRSTS, groupdata) "
            "VALUES (:code, :name, :login, :login, '1', :grp)",
            {{"code", code}, {"name", name}, {"login", login}, {"grp", group}});
    }

    Visit loggedIn(const std::string& login) {
        Visit visit(server);
        visit.start();
        auto answer = visit.postJson("/api/login", {{"username", login}, {"password", login}});
        EXPECT_EQ(answer["loggedIn"], true) << answer.dump();
        return visit;
    }

    // An employee's version as stored now (the one without a code: group "01"'s); 0 when gone.
    int64_t employeeVersion(const nlohmann::json& code) {
        auto result = database.connection().query(
            code.is_string()
                ? "SELECT rowver FROM employees WHERE code = :code"
                : "SELECT rowver FROM employees WHERE code IS NULL AND groupdata = '01'",
            code.is_string() ? db::Params{{"code", code.get<std::string>()}} : db::Params{});
        return result.rows.empty() ? 0 : result.rows[0].integer("rowver");
    }

    // Everything the server has written to its log.
    std::string logText() {
        std::stringstream text;
        for (const auto& file : std::filesystem::directory_iterator(server.module().logFolder()))
            text << std::ifstream(file.path()).rdbuf();
        return text.str();
    }

    // The codes of the session's rows in a list answer.
    static std::vector<nlohmann::json> codesOf(const nlohmann::json& answer) {
        std::vector<nlohmann::json> codes;
        for (const auto& row : answer.value("rows", nlohmann::json::array()))
            codes.push_back(row["code"]);
        return codes;
    }

    LedgerDatabase database{GetParam()};
    TestServer server;
};

inline std::vector<std::pair<std::string, std::string>> boxesIn(const nlohmann::json& answer) {
    std::vector<std::pair<std::string, std::string>> boxes;
    for (const auto& box : answer.value("messages", nlohmann::json::array()))
        boxes.emplace_back(box["kind"], box["text"]);
    return boxes;
}

}  // namespace test
