#pragma once
// Stored user passwords: legacy plain text becomes an argon2id hash, which the server verifies.
#include <string>
#include <string_view>

#include "db/connection.h"

namespace admin {

// Replaces every plain-text musr.USRPASS with its hash; gives how many rows it hashed.
// Runs in the caller's transaction, if any.
int hashStoredPasswords(db::Connection& connection);

}  // namespace admin
