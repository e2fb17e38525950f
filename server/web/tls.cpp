#include "web/tls.h"

#include <openssl/ssl.h>
#include <sys/stat.h>

#include <stdexcept>

namespace web {
namespace {

// A private key that any user of the machine may read is no longer private: refused before it
// is used, so that the mistake is mended rather than served.
void checkKeyFile(const std::filesystem::path& key) {
    struct stat info {};
    if (::stat(key.c_str(), &info) != 0)
        throw std::runtime_error("Cannot read the TLS key " + key.string());
    if (info.st_mode & S_IROTH)
        throw std::runtime_error("The TLS key " + key.string() +
                                 " is readable by others: refused (chmod o-rwx on it)");
}

}  // namespace

std::shared_ptr<net::ssl::context> loadTlsContext(const std::filesystem::path& certificate,
                                                  const std::filesystem::path& key) {
    checkKeyFile(key);
    auto context = std::make_shared<net::ssl::context>(net::ssl::context::tls_server);
    SSL_CTX* native = context->native_handle();
    // Set here, not left to the machine's OpenSSL configuration, which an office may loosen.
    if (SSL_CTX_set_min_proto_version(native, TLS1_2_VERSION) != 1)
        throw std::runtime_error("Cannot limit TLS to version 1.2 or later");
    context->set_options(net::ssl::context::default_workarounds |
                         net::ssl::context::no_compression);
    SSL_CTX_set_options(native, SSL_OP_NO_RENEGOTIATION);
    // A service has no terminal to ask for a passphrase on: such a key fails to load.
    context->set_password_callback(
        [](std::size_t, net::ssl::context::password_purpose) { return std::string(); });
    beast::error_code error;
    context->use_certificate_chain_file(certificate.string(), error);
    if (error)
        throw std::runtime_error("Cannot use the TLS certificate " + certificate.string() + ": " +
                                 error.message());
    context->use_private_key_file(key.string(), net::ssl::context::pem, error);
    if (error)
        throw std::runtime_error("Cannot use the TLS key " + key.string() + ": " + error.message() +
                                 " (a key with a passphrase cannot be used)");
    if (SSL_CTX_check_private_key(native) != 1)
        throw std::runtime_error("The TLS key " + key.string() +
                                 " does not belong to the certificate " + certificate.string());
    return context;
}

}  // namespace web
