#pragma once
// A self-signed certificate for "localhost" and 127.0.0.1 with its private key, made for one test
// and written as PEM files (the key readable by its owner alone, as a server's must be).
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>

namespace test {

struct TestCertificate {
    std::filesystem::path certificate;
    std::filesystem::path key;

    // Into `folder` as server.pem and server.key.
    explicit TestCertificate(const std::filesystem::path& folder)
        : certificate(folder / "server.pem"), key(folder / "server.key") {
        std::filesystem::create_directories(folder);
        std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pair(EVP_EC_gen("P-256"),
                                                                 EVP_PKEY_free);
        std::unique_ptr<X509, decltype(&X509_free)> x509(X509_new(), X509_free);
        if (!pair || !x509) throw std::runtime_error("cannot make a test certificate");
        X509_set_version(x509.get(), 2);
        ASN1_INTEGER_set(X509_get_serialNumber(x509.get()), 1);
        X509_gmtime_adj(X509_getm_notBefore(x509.get()), -60);
        X509_gmtime_adj(X509_getm_notAfter(x509.get()), 24 * 3600);
        X509_set_pubkey(x509.get(), pair.get());
        X509_NAME* name = X509_get_subject_name(x509.get());
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
        X509_set_issuer_name(x509.get(), name);
        X509V3_CTX context;
        X509V3_set_ctx_nodb(&context);
        X509V3_set_ctx(&context, x509.get(), x509.get(), nullptr, nullptr, 0);
        if (X509_EXTENSION* names = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name,
                                                        "DNS:localhost,IP:127.0.0.1")) {
            X509_add_ext(x509.get(), names, -1);
            X509_EXTENSION_free(names);
        }
        if (!X509_sign(x509.get(), pair.get(), EVP_sha256()))
            throw std::runtime_error("cannot sign the test certificate");
        write(certificate, 0644, [&](FILE* file) { return PEM_write_X509(file, x509.get()); });
        write(key, 0600, [&](FILE* file) {
            return PEM_write_PrivateKey(file, pair.get(), nullptr, nullptr, 0, nullptr, nullptr);
        });
    }

  private:
    template <class Write>
    static void write(const std::filesystem::path& path, mode_t mode, Write pem) {
        FILE* file = std::fopen(path.c_str(), "w");
        if (!file) throw std::runtime_error("cannot write " + path.string());
        const bool written = pem(file) == 1;
        std::fclose(file);
        ::chmod(path.c_str(), mode);
        if (!written) throw std::runtime_error("cannot write " + path.string());
    }
};

}  // namespace test
