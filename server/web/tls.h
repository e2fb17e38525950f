#pragma once
// HTTPS: the server's certificate and private key, loaded once at start into the one TLS context
// that every connection shares. TLS 1.2 or later only.
#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <filesystem>
#include <memory>

#include "web/beast.h"

namespace web {

// Throws std::runtime_error naming the file and what is wrong with it: missing or unreadable, a
// key file that others may read, a key protected by a passphrase, a key that does not belong to
// the certificate.
std::shared_ptr<net::ssl::context> loadTlsContext(const std::filesystem::path& certificate,
                                                  const std::filesystem::path& key);

}  // namespace web
