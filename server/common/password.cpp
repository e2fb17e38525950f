#include "common/password.h"

#include <sodium.h>

#include <stdexcept>

namespace common {
namespace {

void initialiseSodium() {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
}

// Equal-length digests make the comparison independent of where the texts differ.
bool sameText(std::string_view a, std::string_view b) {
    unsigned char da[crypto_generichash_BYTES], db[crypto_generichash_BYTES];
    crypto_generichash(da, sizeof da, reinterpret_cast<const unsigned char*>(a.data()), a.size(),
                       nullptr, 0);
    crypto_generichash(db, sizeof db, reinterpret_cast<const unsigned char*>(b.data()), b.size(),
                       nullptr, 0);
    return sodium_memcmp(da, db, sizeof da) == 0;
}

// Random, so that no typed password can match it.
const std::string& dummyHash() {
    static const std::string hash = [] {
        initialiseSodium();
        unsigned char secret[32];
        randombytes_buf(secret, sizeof secret);
        return hashPassword({reinterpret_cast<const char*>(secret), sizeof secret});
    }();
    return hash;
}

}  // namespace

bool isArgon2idHash(std::string_view stored) {
    return stored.starts_with("$argon2id$");
}

std::string hashPassword(std::string_view password) {
    initialiseSodium();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return hash;
}

bool argon2idVerify(const std::string& hash, std::string_view typed) {
    initialiseSodium();
    return crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
}

bool passwordMatches(std::string_view stored, std::string_view typed) {
    initialiseSodium();
    if (!isArgon2idHash(stored)) return sameText(stored, typed);
    return argon2idVerify(std::string(stored), typed);
}

bool passwordMatchesOrBurn(const std::optional<std::string>& stored, std::string_view typed,
                           const Argon2idVerify& verify) {
    if (stored && isArgon2idHash(*stored)) return verify(*stored, typed);
    verify(dummyHash(), typed);
    return stored && sameText(*stored, typed);
}

}  // namespace common
