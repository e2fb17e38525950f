#pragma once
// A real web server on a free loopback port, with its own program folder, for API tests.
#include <httplib.h>

#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "app/server_module.h"
#include "program/routes.h"
#include "session/session_store.h"
#include "support/temp_folder.h"
#include "web/web_server.h"

namespace test {

struct ServerOptions {
    std::chrono::milliseconds sessionTimeout = std::chrono::minutes(200);
    web::Limits limits;
    size_t workerThreads = 4;
    size_t databaseConnections = 16;
    size_t documentsKept = 10;
    bool debugLog = false;
    // Routes of the test's own, beside the program's.
    std::function<void(web::WebServer&)> routes;
    // HTTPS with this certificate and key.
    struct Tls {
        std::filesystem::path certificate, key;
        bool redirectPlain = false;
    };
    std::optional<Tls> tls;
};

class TestServer {
  public:
    explicit TestServer(std::chrono::milliseconds sessionTimeout = std::chrono::minutes(200))
        : TestServer(optionsWith(sessionTimeout)) {}
    explicit TestServer(ServerOptions options)
        : module_(preparedFolder(folder_.path()), "salary", settingsWith(options, this)),
          sessions_(module_.settings(), folder_.path() / "temp" / "sessions"),
          web_(module_, sessions_, options.limits) {
        program::addAllRoutes(web_);
        if (options.routes) options.routes(web_);
        if (options.tls)
            web_.useTls(options.tls->certificate, options.tls->key, options.tls->redirectPlain);
        if (!web_.bind("127.0.0.1", 0)) throw std::runtime_error("no free loopback port");
        port_ = web_.port();
        thread_ = std::thread([this] { web_.serve(); });
    }
    ~TestServer() {
        web_.stop();
        thread_.join();
    }

    const app::ServerModule& module() const { return module_; }
    session::SessionStore& sessions() { return sessions_; }
    const web::WebServer& web() const { return web_; }
    int port() const { return port_; }
    std::unique_ptr<httplib::Client> client() const {
        auto c = std::make_unique<httplib::Client>("127.0.0.1", port_);
        c->set_read_timeout(std::chrono::seconds(30));
        return c;
    }
    void writeDataFile(const std::string& relative, const std::string& text) const {
        auto path = module_.dataFile(relative);
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path) << text;
    }
    // The server's date from now on; nullopt: the real one.
    void setToday(std::optional<db::DateTime> today) {
        std::lock_guard lock(clockMutex_);
        today_ = today;
    }
    void writeWebFile(const std::string& relative, const std::string& bytes) const {
        std::ofstream(module_.webFolder() / relative, std::ios::binary) << bytes;
    }

  private:
    static ServerOptions optionsWith(std::chrono::milliseconds sessionTimeout) {
        ServerOptions options;
        options.sessionTimeout = sessionTimeout;
        return options;
    }

    // The program folder as an installation lays it out, before the server starts.
    static std::filesystem::path preparedFolder(const std::filesystem::path& folder) {
        for (const char* sub : {"temp", "files", "log", "web"})
            std::filesystem::create_directories(folder / sub);
        std::ofstream(folder / "web" / "index.html") << "<title>Salary V1.00</title>";
        return folder;
    }

    static app::ServerSettings settingsWith(const ServerOptions& options, TestServer* self) {
        app::ServerSettings settings;
        settings.clock = [self] {
            std::lock_guard lock(self->clockMutex_);
            return self->today_ ? *self->today_ : db::DateTime::now();
        };
        settings.sessionTimeout = options.sessionTimeout;
        settings.workerThreads = options.workerThreads;
        settings.databaseConnections = options.databaseConnections;
        settings.documentsKept = options.documentsKept;
        settings.debugLog = options.debugLog;
        return settings;
    }

    std::mutex clockMutex_;
    std::optional<db::DateTime> today_;
    TempFolder folder_;
    app::ServerModule module_;
    session::SessionStore sessions_;
    web::WebServer web_;
    int port_ = 0;
    std::thread thread_;
};

// One browser visit: its visit id and the session cookie the server gave it.
// A long list's answer with its rows as objects again, as the client's API module makes them
// from the fields named once.
inline nlohmann::json withRowObjects(nlohmann::json answer) {
    if (!answer.is_object() || !answer.contains("fields")) return answer;
    nlohmann::json rows = nlohmann::json::array();
    for (const auto& values : answer["rows"]) {
        nlohmann::json& row = rows.emplace_back(nlohmann::json::object());
        for (size_t i = 0; i < answer["fields"].size(); ++i)
            row[answer["fields"][i].get<std::string>()] = values.at(i);
    }
    answer["rows"] = std::move(rows);
    answer.erase("fields");
    return answer;
}

class Visit {
  public:
    explicit Visit(const TestServer& server, std::string visit = "0123456789abcdef0123456789abcdef")
        : client_(server.client()), visit_(std::move(visit)) {}

    httplib::Result start(const httplib::Headers& extra = {}) {
        auto h = headers();
        h.insert(extra.begin(), extra.end());
        return keepCookie(client_->Post("/api/session", h, "", "application/json"));
    }
    // As a browser does: any answer may replace the session cookie (a login gives a new id) or
    // delete it (Max-Age=0).
    void takeCookie(const httplib::Response& answer) {
        if (!answer.has_header("Set-Cookie")) return;
        std::string cookie = answer.get_header_value("Set-Cookie");
        cookie_ = cookie.substr(0, cookie.find(';'));
        if (cookie.find("Max-Age=0") != std::string::npos) cookie_.clear();
    }
    httplib::Result post(const std::string& path,
                         const nlohmann::json& body = nlohmann::json::object(),
                         const httplib::Headers& extra = {}) {
        auto h = headers();
        h.insert(extra.begin(), extra.end());
        return keepCookie(client_->Post(path, h, body.dump(), "application/json"));
    }
    httplib::Result get(const std::string& path) {
        return keepCookie(client_->Get(path, headers()));
    }
    nlohmann::json postJson(const std::string& path,
                            const nlohmann::json& body = nlohmann::json::object()) {
        auto result = post(path, body);
        return result ? nlohmann::json::parse(result->body) : nlohmann::json();
    }
    nlohmann::json getJson(const std::string& path) {
        auto result = get(path);
        return result ? nlohmann::json::parse(result->body) : nlohmann::json();
    }
    // A long list's answer with its rows as objects again (see withRowObjects).
    nlohmann::json getRows(const std::string& path) { return withRowObjects(getJson(path)); }
    const std::string& cookie() const { return cookie_; }
    void forgetCookie() { cookie_.clear(); }
    void useCookie(std::string cookie) { cookie_ = std::move(cookie); }
    httplib::Headers headers() const {
        httplib::Headers h{{"X-Visit", visit_}};
        if (!cookie_.empty()) h.emplace("Cookie", cookie_);
        return h;
    }
    httplib::Client& client() { return *client_; }

  private:
    httplib::Result keepCookie(httplib::Result result) {
        if (result) takeCookie(*result);
        return result;
    }

    std::unique_ptr<httplib::Client> client_;
    std::string visit_;
    std::string cookie_;
};

}  // namespace test
