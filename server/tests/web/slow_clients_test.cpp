// Connections that trickle their heads or say nothing cost the server a socket and no thread: a
// new client is answered at once beside hundreds of them, and caps and deadlines close them.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "support/test_server.h"
#include "web/raw_http.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Connections from 127.0.0.2 on, `perAddress` from each address.
std::vector<std::unique_ptr<test::RawConnection>> crowd(int port, int count, int perAddress) {
    std::vector<std::unique_ptr<test::RawConnection>> connections;
    for (int i = 0; i < count; ++i) {
        std::string from = "127.0.0." + std::to_string(2 + i / perAddress);
        connections.push_back(std::make_unique<test::RawConnection>(port, from.c_str()));
    }
    return connections;
}

TEST(SlowClients, APageLoadIsAnsweredWithinASecondBeside200SlowOrIdleConnections) {
    test::TestServer server;
    for (bool trickle : {true, false}) {
        auto others = crowd(server.port(), 200, 50);
        std::atomic<bool> loaded = false;
        std::thread trickler;
        if (trickle) {
            // A header byte every two seconds from each, for as long as the page load takes.
            trickler = std::thread([&] {
                const std::string head = "GET / HTTP/1.1\r\nHost: x\r\n";
                for (size_t byte = 0; byte < 5 && !loaded; ++byte) {
                    for (auto& connection : others) connection->send(head.substr(byte, 1));
                    for (int wait = 0; wait < 20 && !loaded; ++wait)
                        std::this_thread::sleep_for(100ms);
                }
            });
        }
        std::this_thread::sleep_for(200ms);

        const auto started = Clock::now();
        test::Visit visit(server);
        auto page = visit.client().Get("/");
        auto session = visit.start();
        auto call = visit.get("/api/workspace");
        const auto took = Clock::now() - started;
        loaded = true;
        if (trickler.joinable()) trickler.join();

        const char* kind = trickle ? "slow" : "idle";
        ASSERT_TRUE(page && session && call) << kind;
        EXPECT_EQ(page->status, 200) << kind;
        EXPECT_EQ(session->status, 200) << kind;
        EXPECT_EQ(call->status, 403) << kind << ": answered, though not logged in";
        EXPECT_LT(took, 1s) << kind;
    }
}

TEST(SlowClients, OverItsCapAClientsNewConnectionIsClosedAtOnce) {
    test::ServerOptions options;
    options.limits.maxConnectionsPerClient = 4;
    options.limits.maxConnections = 8;
    test::TestServer server(options);
    auto served = [&](test::RawConnection& connection) {
        connection.send(test::rawRequest("GET", "/"));
        auto answer = connection.readAnswer(5s);
        return answer && answer->status == 200;
    };

    auto first = crowd(server.port(), 4, 4);  // all from 127.0.0.2
    for (auto& connection : first) EXPECT_TRUE(served(*connection));
    test::RawConnection fifth(server.port(), "127.0.0.2");
    EXPECT_EQ(fifth.bytesUntilClosed(2s), 0u) << "one client over its cap";

    test::RawConnection other(server.port(), "127.0.0.3");
    EXPECT_TRUE(served(other)) << "another client is still served";
    std::vector<std::unique_ptr<test::RawConnection>> more;
    for (int i = 0; i < 3; ++i)
        more.push_back(std::make_unique<test::RawConnection>(server.port(), "127.0.0.3"));
    for (auto& connection : more) EXPECT_TRUE(served(*connection));
    test::RawConnection ninth(server.port(), "127.0.0.4");
    EXPECT_EQ(ninth.bytesUntilClosed(2s), 0u) << "the server over its cap";

    // A connection that ends gives its place back.
    first.pop_back();
    bool again = false;
    for (int tries = 0; tries < 40 && !again; ++tries) {
        std::this_thread::sleep_for(50ms);
        test::RawConnection retry(server.port(), "127.0.0.2");
        again = served(retry);
    }
    EXPECT_TRUE(again);
}

TEST(SlowClients, DeadlinesCloseTricklingAndIdleConnections) {
    test::ServerOptions options;
    options.limits.headTimeout = 500ms;
    options.limits.idleTimeout = 500ms;
    test::TestServer server(options);

    // A byte every 100 ms keeps it busy, but the head's deadline is absolute.
    test::RawConnection slow(server.port());
    const std::string head = "GET / HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(100, 'x');
    const auto started = Clock::now();
    bool closed = false;
    for (size_t byte = 0; byte < head.size() && !closed; ++byte) {
        slow.send(head.substr(byte, 1));
        closed = slow.bytesUntilClosed(100ms).has_value();
    }
    EXPECT_TRUE(closed);
    EXPECT_LT(Clock::now() - started, 3s);

    // Silent, or silent after an answer: closed once idle for the timeout, not before.
    test::RawConnection silent(server.port());
    test::RawConnection answered(server.port());
    answered.send(test::rawRequest("GET", "/"));
    ASSERT_TRUE(answered.readAnswer());
    EXPECT_FALSE(silent.bytesUntilClosed(200ms));
    EXPECT_FALSE(answered.bytesUntilClosed(200ms));
    EXPECT_TRUE(silent.bytesUntilClosed(3s));
    EXPECT_TRUE(answered.bytesUntilClosed(3s));
}

// A connection's I/O errors are nobody's box: counted by kind, and written to the log only when
// the debug log is on.
TEST(SlowClients, ConnectionErrorsAreCountedAndLoggedOnlyForDebugging) {
    for (bool debug : {false, true}) {
        test::ServerOptions options;
        options.debugLog = debug;
        options.limits.idleTimeout = 300ms;
        test::TestServer server(options);
        {
            test::RawConnection gone(server.port());
            gone.send("GET / HTTP/1.1\r\nHo");  // and away, in the middle of the head
        }
        test::RawConnection idle(server.port());
        EXPECT_TRUE(idle.bytesUntilClosed(3s));
        for (int i = 0; i < 100; ++i) {
            const auto counts = server.web().ioFailures();
            if (counts.closed >= 1 && counts.timeouts >= 1) break;
            std::this_thread::sleep_for(30ms);
        }
        const auto counts = server.web().ioFailures();
        EXPECT_GE(counts.closed, 1u) << debug;
        EXPECT_GE(counts.timeouts, 1u) << debug;
        std::stringstream log;
        for (const auto& file : std::filesystem::directory_iterator(server.module().logFolder()))
            log << std::ifstream(file.path()).rdbuf();
        EXPECT_EQ(log.str().find("Connection ") != std::string::npos, debug) << log.str();
    }
}

}  // namespace
