#pragma once
// Stored user passwords: legacy plain text becomes an argon2id hash, which the server verifies.
#include <string>
#include <string_view>

#include "db/connection.h"

namespace admin {

bool isArgon2idHash(std::string_view stored);

// An encoded argon2id hash (libsodium, interactive limits) of the password.
std::string hashPassword(std::string_view password);

// Replaces every plain-text musr.USRPASS with its hash; gives how many rows it hashed.
// Runs in the caller's transaction, if any.
int hashStoredPasswords(db::Connection& connection);

}  // namespace admin
