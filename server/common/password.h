#pragma once
// Stored user passwords: argon2id hashes (libsodium, interactive limits), or legacy plain text
// until the administration tool hashes it.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace common {

bool isArgon2idHash(std::string_view stored);

// An encoded argon2id hash of the password, freshly salted.
std::string hashPassword(std::string_view password);

// Checks a typed password against the stored value: an argon2id hash where the value is one,
// otherwise legacy plain text, compared in constant time.
bool passwordMatches(std::string_view stored, std::string_view typed);

// One argon2id verification of a typed password against an encoded hash.
using Argon2idVerify = std::function<bool(const std::string& hash, std::string_view typed)>;
bool argon2idVerify(const std::string& hash, std::string_view typed);

// The login's check of a user row's stored password (nullopt: no such user, or NULL, which
// never matches). It costs exactly one argon2id verification whatever is stored, so that the
// time of an answer does not tell which user names exist or how their passwords are kept: where
// there is no hash to verify, a dummy hash made once per process with the parameters of
// hashPassword is verified instead and its result thrown away.
bool passwordMatchesOrBurn(const std::optional<std::string>& stored, std::string_view typed,
                           const Argon2idVerify& verify = argon2idVerify);

}  // namespace common
