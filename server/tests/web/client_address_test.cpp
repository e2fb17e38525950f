// Who a request comes from: a proxy's header is believed only from a trusted proxy, and then
// only as far as the proxies we know wrote it.
#include "web/client_address.h"

#include <gtest/gtest.h>

namespace {

TEST(ClientAddress, TheForwardedClientIsBelievedOnlyFromATrustedProxy) {
    const web::TrustedProxies proxies({"127.0.0.1", "10.0.0.2", "not an address", "::1"});
    const struct {
        const char* peer;
        std::vector<std::pair<const char*, const char*>> headers;
        const char* client;
        bool forwarded;
    } cases[] = {
        {"192.0.2.9", {}, "192.0.2.9", false},
        {"127.0.0.1", {}, "127.0.0.1", false},
        {"127.0.0.1", {{"X-Forwarded-For", "203.0.113.7"}}, "203.0.113.7", true},
        {"::1", {{"X-Forwarded-For", "203.0.113.7"}}, "203.0.113.7", true},
        // Left of what our proxies appended stands whatever the client sent.
        {"127.0.0.1",
         {{"X-Forwarded-For", "127.0.0.1, 198.51.100.1, 203.0.113.7"}},
         "203.0.113.7",
         true},
        {"127.0.0.1", {{"X-Forwarded-For", "203.0.113.7, 10.0.0.2"}}, "203.0.113.7", true},
        {"127.0.0.1",
         {{"X-Forwarded-For", "198.51.100.1"}, {"X-Forwarded-For", "203.0.113.7"}},
         "203.0.113.7",
         true},
        {"127.0.0.1", {{"X-Forwarded-For", "::ffff:203.0.113.7"}}, "203.0.113.7", true},
        {"127.0.0.1", {{"X-Forwarded-For", "203.0.113.7:5123"}}, "203.0.113.7", true},
        {"127.0.0.1", {{"X-Forwarded-For", "2001:db8::5"}}, "2001:db8::5", true},
        // Only proxies of ours in the chain: the first of them.
        {"127.0.0.1", {{"X-Forwarded-For", "10.0.0.2"}}, "10.0.0.2", true},
        // Something that is not an address: the proxy itself is all that is known.
        {"127.0.0.1", {{"X-Forwarded-For", "203.0.113.7, evil\r"}}, "127.0.0.1", true},
        {"127.0.0.1", {{"X-Forwarded-For", ""}}, "127.0.0.1", true},
        {"127.0.0.1",
         {{"Forwarded", "for=192.0.2.60;proto=http;by=203.0.113.43"}},
         "192.0.2.60",
         true},
        {"127.0.0.1",
         {{"Forwarded", "for=\"[2001:db8:cafe::17]:4711\""}},
         "2001:db8:cafe::17",
         true},
        {"127.0.0.1",
         {{"Forwarded", "For=198.51.100.17:8080, for=203.0.113.5"}},
         "203.0.113.5",
         true},
        {"127.0.0.1", {{"Forwarded", "for=unknown"}}, "127.0.0.1", true},
        // X-Forwarded-For, which proxies append to, comes before Forwarded, which they may pass on.
        {"127.0.0.1",
         {{"Forwarded", "for=198.51.100.1"}, {"X-Forwarded-For", "203.0.113.7"}},
         "203.0.113.7",
         true},
        // From anyone else the header is the sender's own word: not believed, but still never
        // the server's own machine.
        {"192.0.2.9", {{"X-Forwarded-For", "127.0.0.1"}}, "192.0.2.9", true},
        {"127.0.0.5", {{"Forwarded", "for=127.0.0.1"}}, "127.0.0.5", true},
    };
    for (const auto& c : cases) {
        web::http::fields head;
        for (const auto& [name, value] : c.headers) head.insert(name, value);
        const auto client = web::clientAddressOf(c.peer, head, proxies);
        EXPECT_EQ(client.address, c.client) << c.peer;
        EXPECT_EQ(client.forwarded, c.forwarded) << c.peer;
    }
    EXPECT_FALSE(web::TrustedProxies().trusts("127.0.0.1"));

    // Behind a proxy that ends TLS, its word on the scheme counts; nobody else's does.
    for (const auto& [peer, https] :
         {std::pair{"127.0.0.1", true}, std::pair{"192.0.2.9", false}}) {
        web::http::fields head;
        head.insert("X-Forwarded-For", "203.0.113.7");
        head.insert("X-Forwarded-Proto", "HTTPS");
        EXPECT_EQ(web::clientAddressOf(peer, head, proxies).httpsAtProxy, https) << peer;
    }
}

}  // namespace
