#include "session/password.h"

#include <sodium.h>

#include <string>

namespace session {
namespace {

bool isArgon2idHash(std::string_view stored) { return stored.starts_with("$argon2id$"); }

// Equal-length digests make the comparison independent of where the texts differ.
bool sameText(std::string_view a, std::string_view b) {
    unsigned char da[crypto_generichash_BYTES], db[crypto_generichash_BYTES];
    crypto_generichash(da, sizeof da, reinterpret_cast<const unsigned char*>(a.data()), a.size(),
                       nullptr, 0);
    crypto_generichash(db, sizeof db, reinterpret_cast<const unsigned char*>(b.data()), b.size(),
                       nullptr, 0);
    return sodium_memcmp(da, db, sizeof da) == 0;
}

}  // namespace

bool passwordMatches(std::string_view stored, std::string_view typed) {
    if (sodium_init() < 0) return false;
    if (!isArgon2idHash(stored)) return sameText(stored, typed);
    std::string hash(stored);
    return crypto_pwhash_str_verify(hash.c_str(), typed.data(), typed.size()) == 0;
}

}  // namespace session
