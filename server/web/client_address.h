#pragma once
// Who a request comes from. Behind a reverse proxy (nginx in front for HTTPS) every client
// connects from the proxy's address; the proxy names the client in X-Forwarded-For or
// Forwarded. Those headers are anyone's to write, so they are read only from the proxies the
// settings trust, and a request that carries one is never taken as coming from the server's own
// machine, whoever sent it.
#include <boost/asio/ip/address.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "web/beast.h"

namespace web {

class TrustedProxies {
  public:
    TrustedProxies() = default;
    // Addresses in either IP version's notation; an entry that is not one is left out.
    explicit TrustedProxies(const std::vector<std::string>& addresses);

    bool trusts(std::string_view address) const;
    bool trusts(const boost::asio::ip::address& address) const;
    bool empty() const { return addresses_.empty(); }

  private:
    std::vector<boost::asio::ip::address> addresses_;
};

struct ClientAddress {
    std::string address;     // the client as far as it can be told
    bool forwarded = false;  // the request names a client of its own (trusted or not)
    // A trusted proxy says the client reached it over HTTPS (X-Forwarded-Proto: https): the
    // cookie is then Secure, as the server's own TLS would make it.
    bool httpsAtProxy = false;
};

// The client of a request that came from `peer`: the right-most address of the forwarding
// chain that is not a trusted proxy (X-Forwarded-For, else Forwarded), when `peer` is trusted;
// `peer` itself otherwise, or where the chain holds something that is not an address.
ClientAddress clientAddressOf(const std::string& peer, const http::fields& head,
                              const TrustedProxies& proxies);

}  // namespace web
