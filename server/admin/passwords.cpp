#include "admin/passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace admin {

bool isArgon2idHash(std::string_view stored) {
    return stored.starts_with("$argon2id$");
}

std::string hashPassword(std::string_view password) {
    if (sodium_init() < 0) throw std::runtime_error("libsodium cannot be initialised");
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, password.data(), password.size(),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("out of memory while hashing a password");
    return hash;
}

int hashStoredPasswords(db::Connection& connection) {
    auto users = connection.query("SELECT USRCODE, USRPASS FROM musr WHERE USRPASS IS NOT NULL");
    int hashed = 0;
    for (const db::Row& user : users.rows) {
        std::string plain = user.text("USRPASS");
        if (isArgon2idHash(plain)) continue;
        // Matching the old value too leaves a row alone that changed since it was read.
        hashed += static_cast<int>(connection.execute(
            "UPDATE musr SET USRPASS = :hash WHERE USRCODE = :code AND USRPASS = :plain",
            {{"hash", hashPassword(plain)}, {"code", user.text("USRCODE")}, {"plain", plain}}));
    }
    return hashed;
}

}  // namespace admin
