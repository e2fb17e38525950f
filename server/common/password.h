#pragma once
// Stored user passwords: argon2id hashes (libsodium, interactive limits), or legacy plain text
// until the administration tool hashes it.
#include <string>
#include <string_view>

namespace common {

bool isArgon2idHash(std::string_view stored);

// An encoded argon2id hash of the password, freshly salted.
std::string hashPassword(std::string_view password);

// Checks a typed password against the stored value: an argon2id hash where the value is one,
// otherwise legacy plain text, compared in constant time.
bool passwordMatches(std::string_view stored, std::string_view typed);

}  // namespace common
