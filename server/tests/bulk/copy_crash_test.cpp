// The real server killed outright in the middle of a large month copy on SQLite: the target
// month then holds none of the copy or all of it, and the database file is sound.
#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <thread>

#include "admin/schema.h"
#include "db/transaction.h"
#include "support/serving_program.h"
#include "support/temp_folder.h"

namespace {

using nlohmann::json;
using namespace std::chrono_literals;

constexpr int kEmployees = 500;
constexpr int kItems = 60;
constexpr int kRows = kEmployees * kItems;

void fillDatabase(const std::string& path) {
    db::ConnectionSettings settings;
    settings.engine = db::Engine::SQLite;
    settings.database = path;
    settings.create = true;
    auto c = db::connect(settings);
    admin::createTables(*c);
    db::Transaction transaction(*c);
    c->execute(
        "INSERT INTO musr (USRCODE, USRNAME, USRLOG, USRPASS, USRSTS, groupdata) "
        "VALUES ('10001', 'user', 'user1', 'user1', '1', '01')");
    auto employee = c->prepare("INSERT INTO employees (code, groupdata) VALUES (:code, '01')");
    auto item = c->prepare(
        "INSERT INTO datalist (lcode, lname, lsname, cstat) VALUES (:lcode, 'item', 'item', 1)");
    auto payment = c->prepare(
        "INSERT INTO payment (montid, code, lcode, money) VALUES ('202505', :code, :lcode, 100)");
    for (int i = 0; i < kItems; ++i) item.execute({{"lcode", std::to_string(101 + i)}});
    for (int e = 0; e < kEmployees; ++e) {
        const std::string code = std::to_string(100000 + e);
        employee.execute({{"code", code}});
        for (int i = 0; i < kItems; ++i)
            payment.execute({{"code", code}, {"lcode", std::to_string(101 + i)}});
    }
    transaction.commit();
}

// The program folder as an installation lays it out, with the database in it.
void layOutProgram(const std::filesystem::path& folder) {
    for (const char* sub : {"files/etc", "web", "log", "temp"})
        std::filesystem::create_directories(folder / sub);
    std::filesystem::copy_file(SALARY_PROGRAM_FILE, folder / "salary");
    std::ofstream(folder / "web" / "index.html") << "<title>crash</title>";
    std::ofstream(folder / "files" / "etc" / "jdata.ini")
        << "[SECURITY]\nDB_DRIVER=SQLite\nDB_SERVER=localhost\nDB_NAME=ledger.db\nDB_PORT=1433\n";
    fillDatabase((folder / "files" / "ledger.db").string());
}

// One browser visit over plain HTTP, logged in as the demo users are.
class Browser {
  public:
    explicit Browser(int port) : port_(port) {}

    httplib::Headers headers() const {
        httplib::Headers h{{"X-Visit", std::string(32, 'a')}};
        if (!cookie_.empty()) h.emplace("Cookie", cookie_);
        return h;
    }
    httplib::Result post(const std::string& path, const json& body) {
        auto answer = client().Post(path, headers(), body.dump(), "application/json");
        if (answer && answer->has_header("Set-Cookie")) {
            auto cookie = answer->get_header_value("Set-Cookie");
            cookie_ = cookie.substr(0, cookie.find(';'));
        }
        return answer;
    }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(30s);
        return c;
    }

  private:
    int port_;
    std::string cookie_;
};

TEST(CopyCrash, AKilledServerLeavesNoneOrAllOfTheCopyAndASoundDatabase) {
    test::TempFolder folder;
    layOutProgram(folder.path());
    test::ServingProgram server(folder.path());
    ASSERT_TRUE(server.up()) << std::ifstream(folder.path() / "server.out").rdbuf();
    Browser browser(server.port());
    ASSERT_TRUE(browser.post("/api/session", json::object()));
    auto login = browser.post("/api/login", {{"username", "user1"}, {"password", "user1"}});
    ASSERT_TRUE(login);
    ASSERT_EQ(json::parse(login->body)["loggedIn"], true) << login->body;

    auto copy = std::async(std::launch::async, [&, headers = browser.headers()] {
        return browser.client().Post("/api/bulk/month/copy", headers,
                                     json({{"from", "202505"}, {"to", "202507"}}).dump(),
                                     "application/json");
    });
    // Killed as soon as the copy has written something, or once it is over.
    for (;;) {
        auto progress = browser.client().Get("/api/bulk/progress", browser.headers());
        ASSERT_TRUE(progress);
        auto state = json::parse(progress->body);
        if (state["percent"] > 0 || copy.wait_for(0ms) == std::future_status::ready) break;
    }
    server.kill();
    copy.wait();

    db::ConnectionSettings settings;
    settings.engine = db::Engine::SQLite;
    settings.database = (folder.path() / "files" / "ledger.db").string();
    auto c = db::connect(settings);
    const int64_t copied = c->query("SELECT COUNT(*) AS n FROM payment WHERE montid = '202507'")
                               .rows.at(0)
                               .integer("n");
    EXPECT_TRUE(copied == 0 || copied == kRows) << copied << " rows of " << kRows;
    auto check = c->query("PRAGMA integrity_check");
    ASSERT_EQ(check.rows.size(), 1u);
    EXPECT_EQ(check.rows[0].text(0), "ok");
    EXPECT_EQ(c->query("SELECT COUNT(*) AS n FROM payment WHERE montid = '202505'")
                  .rows.at(0)
                  .integer("n"),
              kRows);
}

}  // namespace
